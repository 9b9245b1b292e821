#pragma once

#include <string>
#include <vector>

namespace corvane {

// Every control of the options page that changes, pushed to the view and reported back as
// one value. The port is the text of its field, as typed: whether it is a number is the
// presenter's question.
struct OptionsValues {
    bool useProxy = false;
    std::string proxyIp;
    std::string proxyPort;
    std::string proxyLogin;
    std::string proxyPass;
    bool proxyEditsEnabled = false;

    std::vector<std::string> ignoredLines;
    bool resetIgnoredEnabled = false;

    std::string folderSizeText;
    bool clearFolderEnabled = false;

    std::vector<std::string> mirrorNames;
    int markedMirror = -1;  // -1: no line marked
    bool mirrorGroupVisible = false;

    bool operator==(const OptionsValues&) const = default;
};

}  // namespace corvane
