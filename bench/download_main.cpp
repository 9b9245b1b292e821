// corvane-download-bench site [--size BYTES | --file PATH] [--name NAME] [--countdown N]:
//   serves the loopback file-hosting site of the tests on 127.0.0.1 with a file of BYTES
//   pattern bytes (default 1 MiB) or the file at PATH; prints the port, the landing page's
//   address and the address of the file without the walk, one a line, and runs until its
//   standard input closes. The demo serves its update this way too.
// corvane-download-bench download URL DEST: fetches URL into DEST the way the download
//   does (the download's client set-up, the file streamed to DEST.tmp, renamed into place).
//   Timed from outside (bench/download-vs-curl), side by side with curl -o.
#include <cstdint>
#include <iostream>
#include <string>

#include "download/download_client.h"
#include "download/patch_transfer.h"
#include "support/loopback_file_host.h"

namespace {

int Site(int argc, char** argv) {
    std::uint64_t size = std::uint64_t{1} << 20;
    std::string file;
    corvane::testing::FileHostOptions options;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--size") {
            size = std::stoull(value);
        } else if (option == "--file") {
            file = value;
        } else if (option == "--name") {
            options.fileName = value;
        } else if (option == "--countdown") {
            options.countdownSeconds = std::stoi(value);
        } else {
            std::cerr << "unknown option " << option << '\n';
            return 2;
        }
    }
    corvane::testing::LoopbackFileHost host(file.empty()
                                                ? corvane::testing::HostedFile::Pattern(size)
                                                : corvane::testing::HostedFile::FromDisk(file),
                                            options);
    std::cout << host.Port() << '\n'
              << host.LandingUrl() << '\n'
              << host.OpenFileUrl() << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
}

int Download(const std::string& url, const std::string& dest) {
    corvane::HttpClient client;
    corvane::ProxySettings noProxy;
    corvane::ConfigureDownloadClient(client, std::string(corvane::kDefaultDownloadUserAgent),
                                     noProxy);
    const corvane::TLocalizer texts(corvane::TUpdaterLanguage::ulEng, corvane::RunMode::UPDATER, "",
                                    "Bench");
    const auto cancel = std::make_shared<corvane::CancelToken>();
    try {
        corvane::TransferPatchFile(client, url, dest, texts, cancel);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    try {
        if (mode == "site" && argc % 2 == 0) {
            return Site(argc, argv);
        }
        if (mode == "download" && argc == 4) {
            return Download(argv[2], argv[3]);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cerr << "usage: corvane-download-bench site [--size BYTES | --file PATH] [--name NAME]"
                 " [--countdown N] | download URL DEST\n";
    return 2;
}
