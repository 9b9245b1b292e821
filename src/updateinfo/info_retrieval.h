#pragma once

#include <exception>
#include <optional>
#include <random>
#include <string>

#include "model/cancel_token.h"
#include "net/http_client.h"
#include "updateinfo/mirror_list.h"
#include "updateinfo/retrieval_input.h"
#include "updateinfo/retrieval_settings.h"

namespace corvane {

// What one retrieval leaves.
struct RetrievalResult {
    // The address of the last attempt.
    std::string url;
    // The chosen document's text, or the text of the failure.
    std::string resultText;
    bool result = false;  // true until an attempt failed, even when a later one succeeded
    // Whether resultText is the chosen document, its signature checked. Only then may it be
    // read as a document: a failure's text holds what a mirror said (a reason phrase, an
    // entry name), and a lone CR in it would start a new line of a forged document.
    bool documentVerified = false;
    // The list walked: the input's, or the reserve list once that was taken.
    MirrorList mirrors;
    std::mt19937 random;
    std::optional<std::string> parserCode;  // set when the parser code was verified
    RetrievalRecord record;                 // this retrieval's steps alone
};

// Fetches the version-info and parser packages: the mirrors from a start index on, with
// fail-over by the error table and at the end of the list once to the reserve list; then the
// chosen document and the parser code, each believed only with a trusted signature. The
// token's cancel stops it before its next step; a client that holds the same token also ends
// a request in progress. Nothing leaves it: a failure of any kind, running out of memory
// included, ends as the result's text.
RetrievalResult RetrieveUpdateInfo(RetrievalInput input, CancelToken& token,
                                   HttpClient& client) noexcept;

// What a retrieval leaves whose set-up (the making of its client) threw `failure`: its text
// as the result, the mirrors and the random state as they came.
RetrievalResult UnstartedRetrieval(RetrievalInput input,
                                   const std::exception_ptr& failure) noexcept;

}  // namespace corvane
