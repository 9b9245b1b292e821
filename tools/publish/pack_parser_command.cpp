#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "download/parser_script_host.h"
#include "package_output.h"
#include "text/path_text.h"
#include "tool_files.h"
#include "tool_options.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/publisher_signature.h"
#include "updateinfo/scrambler.h"

namespace corvane::publish {

int RunPackParser(const std::vector<std::string>& args) {
    // "guid" is known only to be refused: an old publishing script that passes it must not
    // take the package for one game's alone.
    const CommandLine commandLine(args, {"guid", "key", "in", "out"});
    if (!commandLine.Positional().empty()) {
        throw UsageError("takes no FILE arguments");
    }
    if (commandLine.Value("guid")) {
        throw UsageError(
            "--guid is no longer taken: the parser's signature names no game, and "
            "one Parser.zip serves every game whose package lies beside it");
    }
    const std::filesystem::path keyPath = PathFromUtf8(commandLine.Required("key"));
    const std::filesystem::path inPath = PathFromUtf8(commandLine.Required("in"));
    const std::filesystem::path outPath = PathFromUtf8(commandLine.Required("out"));

    const std::string code = ReadWholeFile(inPath, kMaxDocumentBytes);
    // The updater would refuse to run such code; it is not signed either.
    const ParserCompileResult compiled = CompileParserScript(code);
    if (!compiled.errors.empty()) {
        for (const script::ScriptMessage& error : compiled.errors) {
            std::cerr << PathToUtf8(inPath) << ':' << error.line << ": " << error.message << '\n';
        }
        std::cerr << "corvane-publish pack-parser: the script does not compile; nothing signed\n";
        return 1;
    }
    const PublisherSecretKey key = ReadSecretKeyFile(keyPath);
    // The program checks the signature over the code as it unscrambles it, so the plain
    // bytes are what is signed, for every game of the mirror folder.
    const std::vector<ZipPackageEntry> entries = {
        {"Parser.bin", ScrambleBytes(code, BuiltInScramblerParams())},
        {"Parser.sig", SignPublisherContent(SignedMessageHead::ParserCode(), code, key)},
    };
    nlohmann::ordered_json result = WriteSignedPackage(outPath, entries, std::nullopt, key);
    result["ParserCodeBytes"] = code.size();
    std::cout << result.dump(2) << '\n';
    return 0;
}

}  // namespace corvane::publish
