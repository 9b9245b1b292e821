/*
 * Sorts a tool's arguments in one pass into flags, named values and positional words, then answers
 * lookups from those three containers. The constructor does all the checking against the two sets
 * of known names and throws at the first bad option. The lookups check nothing: a name misspelt in
 * the calling code looks like an option that was not given.
 */
#include "command_line.h"

namespace corvane::publish {

CommandLine::CommandLine(const std::vector<std::string>& args,
                         const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "--" and a single-dash word such as "-x" count as positional too.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // A flag written as "--name=value" is no flag here; unless the name also takes values, it
        // ends as an unknown option.
        if (flagOptions.count(name) != 0 && !inlineValue) {
            flags_.insert(name);
        } else if (valueOptions.count(name) != 0) {
            if (inlineValue) {
                values_[name].push_back(*inlineValue);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--key --mirror" gives
                // "key" the value "--mirror"; the increment keeps it from being read again as an
                // option.
                values_[name].push_back(args[++i]);
            } else {
                throw UsageError("option --" + name + " needs a value");
            }
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end() || it->second.empty()) {
        return std::nullopt;
    }
    // The last one given wins where a single value is asked for.
    return it->second.back();
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::string CommandLine::Required(const std::string& name) const {
    if (auto value = Value(name)) {
        return *value;
    }
    throw UsageError("option --" + name + " is required");
}

bool CommandLine::Flag(const std::string& name) const {
    return flags_.count(name) != 0;
}

}  // namespace corvane::publish
