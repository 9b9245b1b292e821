/*
 * Picks the command named by the first argument from the Commands() table and returns its exit
 * code. Help and version requests are answered here, without running a command. Errors a command
 * throws are printed with its name and become exit code 2, except memory exhaustion, which travels
 * on to main.
 */
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "command_help.h"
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

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") {
            return false;  // what follows belongs to the program a command runs
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "corvane-publish " CORVANE_VERSION "\n";
        return 0;
    }
    // argc is at least 2 here, so the range is valid, and empty when only a command name was
    // given.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& command : corvane::publish::Commands()) {
        if (name != command.name) {
            continue;
        }
        // Asked before the command parses its arguments, so --help works even when required
        // options are missing.
        if (AsksForHelp(args)) {
            std::cout << "usage: corvane-publish " << command.usage << "\n\n"
                      << corvane::publish::CommandHelp(name);
            return 0;
        }
        try {
            return command.run(args);
        } catch (const corvane::publish::UsageError& error) {
            std::cerr << "corvane-publish " << name << ": " << error.what() << '\n';
            // Exit code 2 keeps bad usage and thrown errors apart from the 1 that commands return
            // for a negative result, such as lint finding errors.
            return 2;
        } catch (const std::bad_alloc&) {
            // This handler must stand before the one for std::exception, which is a base of
            // std::bad_alloc and would otherwise take it.
            throw;  // reported below, where it needs no memory
        } catch (const std::exception& error) {
            std::cerr << "corvane-publish " << name << ": " << error.what() << '\n';
            return 2;
        }
    }
    std::cerr << "corvane-publish: unknown command \"" << name << "\"\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    corvane::TuneMemoryAllocator();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // A document or package too large for this machine's memory. The message is written
        // without any allocation of its own.
        std::fputs("corvane-publish: out of memory\n", stderr);
        return 2;
    }
}
