/*
 * Checks how the facts of a failed curl transfer become an error kind and a code, and how form
 * values and response texts are converted. The first part is a table: each case builds a
 * TransferFacts with Facts, adjusts it through With where needed, and runs as a test of its own.
 * The same curl code can lead to different kinds, depending on the system error, on whether the
 * request was sent, and on the proxy's answer. The last two tests call UrlEncodeFormValue and
 * DecodeResponseText directly and compare exact bytes.
 */
#include "net/transfer_failure.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "net/http_client.h"

namespace corvane {
namespace {

struct ClassifyCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    TransferFacts facts;
    HttpErrorKind kind;
    // The system error for socket and address failures, the status for HttpStatus, and 0 in the
    // other cases.
    int code;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassifyTransferFailureTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTransferFailureTest, GivesTheKindCallersActOn) {
    const ClassifyCase& c = GetParam();
    const TransferFailure failure = ClassifyTransferFailure(c.facts);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.code, c.code);
}

// Sets only these two facts. The other fields keep the defaults of TransferFacts, which the cases
// without With depend on.
TransferFacts Facts(CURLcode code, long osErrno = 0) {
    TransferFacts facts;
    facts.curlCode = code;
    facts.osErrno = osErrno;
    return facts;
}

// Works on its own copy and returns it, so it can wrap Facts inside an initializer. The change is
// a plain function pointer, so the lambdas passed here cannot capture anything.
TransferFacts With(TransferFacts facts, void (*change)(TransferFacts&)) {
    change(facts);
    return facts;
}

// Several cases differ in a single fact. CURLE_RECV_ERROR is a SocketError with ECONNRESET,
// ConnectionClosed without a system error, and HttpStatus once the proxy has answered 407. A
// timeout is a ConnectTimeout until the request was sent and a ReadTimeout afterwards. The Winsock
// number 10049 gets the same kind as EADDRNOTAVAIL, and its code is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTransferFailureTest,
    ::testing::Values(
        ClassifyCase{"HostNotFound", Facts(CURLE_COULDNT_RESOLVE_HOST), HttpErrorKind::HostNotFound,
                     0},
        ClassifyCase{"ProxyNotFound", Facts(CURLE_COULDNT_RESOLVE_PROXY),
                     HttpErrorKind::HostNotFound, 0},
        ClassifyCase{"AddressNotAvailable", Facts(CURLE_COULDNT_CONNECT, EADDRNOTAVAIL),
                     HttpErrorKind::AddressNotAvailable, EADDRNOTAVAIL},
        ClassifyCase{"WinsockAddressNotAvailable", Facts(CURLE_COULDNT_CONNECT, 10049),
                     HttpErrorKind::AddressNotAvailable, 10049},
        ClassifyCase{"Refused", Facts(CURLE_COULDNT_CONNECT, ECONNREFUSED),
                     HttpErrorKind::SocketError, ECONNREFUSED},
        ClassifyCase{"ResetWhileReading", Facts(CURLE_RECV_ERROR, ECONNRESET),
                     HttpErrorKind::SocketError, ECONNRESET},
        ClassifyCase{"ClosedWhileReading", Facts(CURLE_RECV_ERROR), HttpErrorKind::ConnectionClosed,
                     0},
        ClassifyCase{"EmptyReply", Facts(CURLE_GOT_NOTHING), HttpErrorKind::ConnectionClosed, 0},
        ClassifyCase{"ShortBody", Facts(CURLE_PARTIAL_FILE), HttpErrorKind::ConnectionClosed, 0},
        ClassifyCase{"ConnectTimeout", Facts(CURLE_OPERATION_TIMEDOUT),
                     HttpErrorKind::ConnectTimeout, 0},
        ClassifyCase{
            "TimeoutAfterTheRequest",
            With(Facts(CURLE_OPERATION_TIMEDOUT), [](TransferFacts& f) { f.requestSent = true; }),
            HttpErrorKind::ReadTimeout, 0},
        ClassifyCase{"UnknownScheme", Facts(CURLE_UNSUPPORTED_PROTOCOL),
                     HttpErrorKind::TransportSetup, 0},
        ClassifyCase{
            "ReplyThatIsNoHttp",
            With(Facts(CURLE_UNSUPPORTED_PROTOCOL), [](TransferFacts& f) { f.requestSent = true; }),
            HttpErrorKind::Other, 0},
        ClassifyCase{"HttpsWithoutTls",
                     With(Facts(CURLE_UNSUPPORTED_PROTOCOL),
                          [](TransferFacts& f) {
                              // With these two facts the curl code that otherwise means
                              // TransportSetup is reported as TlsUnavailable.
                              f.httpsUrl = true;
                              f.tlsAvailable = false;
                          }),
                     HttpErrorKind::TlsUnavailable, 0},
        ClassifyCase{"BadCertificate", Facts(CURLE_PEER_FAILED_VERIFICATION),
                     HttpErrorKind::TlsFailure, 0},
        ClassifyCase{"Handshake", Facts(CURLE_SSL_CONNECT_ERROR), HttpErrorKind::TlsFailure, 0},
        ClassifyCase{
            "ProxyRefusesTunnel",
            With(Facts(CURLE_RECV_ERROR), [](TransferFacts& f) { f.proxyConnectCode = 407; }),
            HttpErrorKind::HttpStatus, 407},
        ClassifyCase{"TooManyRedirects", Facts(CURLE_TOO_MANY_REDIRECTS), HttpErrorKind::Other, 0}),
    [](const ::testing::TestParamInfo<ClassifyCase>& param) { return param.param.name; });

TEST(UrlEncodeFormValueTest, KeepsUnreservedAndEscapesTheRest) {
    EXPECT_EQ(UrlEncodeFormValue("aZ09-._*"), "aZ09-._*");
    // A space becomes a plus sign as in HTML forms, not %20, and the slash is escaped too.
    EXPECT_EQ(UrlEncodeFormValue("a b&c=d/e"), "a+b%26c%3Dd%2Fe");
    // Escaping goes byte by byte, so this one Cyrillic letter, two bytes in UTF-8, gives two
    // escapes.
    EXPECT_EQ(UrlEncodeFormValue("\xD0\x9F"), "%D0%9F");
    EXPECT_EQ(UrlEncodeFormValue(""), "");
}

TEST(DecodeResponseTextTest, FollowsTheCharsetParameter) {
    // Six Cyrillic letters in UTF-8, two bytes each. The six-byte strings below are the same word
    // in Windows-1251.
    const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    EXPECT_EQ(DecodeResponseText("\xCF\xF0\xE8\xE2\xE5\xF2", "text/html; charset=windows-1251"),
              privet);
    // The parameter's name may be in any case, its value may be quoted, and CP1251 is another name
    // for windows-1251.
    EXPECT_EQ(DecodeResponseText("\xCF\xF0\xE8\xE2\xE5\xF2", "text/html; Charset=\"CP1251\""),
              privet);
    EXPECT_EQ(DecodeResponseText(privet, "text/html; charset=utf-8"), privet);
    // Byte E9 is U+00E9 in ISO-8859-1, which is C3 A9 in UTF-8. Windows-1251 would give a Cyrillic
    // letter, so this shows that the named charset is used.
    EXPECT_EQ(DecodeResponseText("caf\xE9", "text/plain; charset=iso-8859-1"), "caf\xC3\xA9");
    // Without a charset the bytes decide: UTF-8 when valid, else Windows-1251.
    EXPECT_EQ(DecodeResponseText(privet, "text/html"), privet);
    // CF opens a two-byte sequence in UTF-8 but F0 cannot continue it, so the text is not valid
    // UTF-8 and the fallback applies.
    EXPECT_EQ(DecodeResponseText("\xCF\xF0\xE8\xE2\xE5\xF2", ""), privet);
}

}  // namespace
}  // namespace corvane
