/*
 * Follows a file host's pages to a direct link by picking each next address out of the HTML with a
 * regular expression; a missing match throws and ends the walk.
 */
#include "support/file_host_walk.h"

#include <regex>
#include <stdexcept>

namespace corvane::testing {
namespace {

std::string Capture(const std::string& page, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(page, match, std::regex(pattern))) {
        throw std::runtime_error("the page has no match for " + pattern);
    }
    return match[1];
}

}  // namespace

std::string WalkToDirectUrl(HttpClient& client, const std::string& landingUrl) {
    const std::string formUrl =
        Capture(client.GetText(landingUrl), R"re(<a id="free" href="([^"]+)")re");
    const std::string form = client.GetText(formUrl);
    const std::string action = Capture(form, R"re(<form[^>]*action="([^"]+)")re");
    const std::string token = Capture(form, R"re(name="token" value="([^"]*)")re");
    // The form's action is taken as relative to the form page's folder: "/files/form" is cut after
    // its last slash to "/files/", and the action is appended.
    const std::string folder = formUrl.substr(0, formUrl.rfind('/') + 1);
    const std::string countdown =
        client.Post(folder + action, std::vector<std::string>{"op=download2", "token=" + token});
    return Capture(countdown, R"re(<a id="direct" href="([^"]+)")re");
}

}  // namespace corvane::testing
