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
    std::filesystem::create_directories(dir, error);
    if (error) {
        throw std::runtime_error("cannot create " + PathToUtf8(dir) + ": " + error.message());
    }

    const PublisherKeyPair pair = GeneratePublisherKeyPair();
    std::string errorText;
    if (!WritePublisherKeyFiles(dir, pair, errorText)) {
        throw std::runtime_error(errorText);
    }
    nlohmann::ordered_json result;
    result["PublicKey"] = pair.publicKey.ToBase64();
    result["PublicKeyFile"] = PathToUtf8(dir / kPublicKeyFileName);
    result["SecretKeyFile"] = PathToUtf8(dir / kSecretKeyFileName);
    std::cout << result.dump(2) << '\n';
    return 0;
}

}  // namespace corvane::publish
