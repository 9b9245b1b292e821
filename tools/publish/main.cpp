#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "platform/memory_allocator.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: corvane-publish COMMAND [OPTIONS]\n\ncommands:\n";
    for (const auto& command : corvane::publish::Commands()) {
        out << "  " << command.usage << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    corvane::TuneMemoryAllocator();
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& command : corvane::publish::Commands()) {
        if (name != command.name) {
            continue;
        }
        try {
            return command.run(args);
        } catch (const corvane::publish::UsageError& error) {
            std::cerr << "corvane-publish " << name << ": " << error.what() << '\n';
            return 2;
        } catch (const std::exception& error) {
            std::cerr << "corvane-publish " << name << ": " << error.what() << '\n';
            return 2;
        }
    }
    std::cerr << "corvane-publish: unknown command \"" << name << "\"\n";
    return 2;
}
