/*
 * Makes a new publisher key pair, writes both halves as files into the --out directory and reports
 * where they are. The report is split: stdout gets JSON with the public key and both paths, stderr
 * the advice for a person. Failures are thrown, and the command loop in main turns them into exit
 * code 2.
 */
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "text/path_text.h"
#include "updateinfo/publisher_key.h"

namespace corvane::publish {

int RunKeygen(const std::vector<std::string>& args) {
    const CommandLine commandLine(args, {"out"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("takes no FILE arguments");
    }
    const std::filesystem::path dir = PathFromUtf8(commandLine.Required("out"));
    std::error_code error;
    // A directory that already exists sets no error here, so keygen can be pointed at an existing
    // one.
    std::filesystem::create_directories(dir, error);
    if (error) {
        throw std::runtime_error("cannot create " + PathToUtf8(dir) + ": " + error.message());
    }

    const PublisherKeyPair pair = GeneratePublisherKeyPair();
    std::string errorText;
    // Comes before any output, so a failed write leaves stdout empty for the script reading it.
    if (!WritePublisherKeyFiles(dir, pair, errorText)) {
        throw std::runtime_error(errorText);
    }
    nlohmann::ordered_json result;
    result["PublicKey"] = pair.publicKey.ToBase64();
    result["PublicKeyFile"] = PathToUtf8(dir / kPublicKeyFileName);
    result["SecretKeyFile"] = PathToUtf8(dir / kSecretKeyFileName);
    std::cout << result.dump(2) << '\n';
    // stdout is for scripts; where the key goes is for the person who just made it.
    std::cerr << "The updater trusts the keys compiled into it: configure its build with\n"
              << "  cmake -DCORVANE_PUBLISHER_KEYS=" << pair.publicKey.ToBase64() << " ...\n"
              << "(comma-separated base64, to trust several keys). This tool's check and\n"
              << "simulate commands take it as --key " << PathToUtf8(dir / kPublicKeyFileName)
              << ".\nKeep " << PathToUtf8(dir / kSecretKeyFileName)
              << " secret: it signs what every such updater runs.\n";
    return 0;
}

}  // namespace corvane::publish
