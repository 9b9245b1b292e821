/*
 * Checks the publisher's signing chain from key to package: key pairs with their text and file
 * forms, detached Ed25519 signatures over a head plus content, and package entries that carry such
 * signatures. A SignedMessageHead says what the content is, and signer and verifier must build the
 * same head, so a signature can't be carried over to another name, game or kind of content. The
 * tests sign with fresh key pairs and then vary the inputs. Where the exact bytes matter they call
 * libsodium directly, so that an error shared by signer and verifier shows.
 */
#include "updateinfo/publisher_signature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "text/base64.h"
#include "updateinfo/info_package.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/zip_package_reader.h"

namespace corvane {
namespace {

// The length is given because the text holds NUL bytes, at which a plain literal would end. A byte
// order mark of 2 bytes and 6 characters of 2 bytes make 14.
const std::string kDocument("\xFF\xFE[\0G\0a\0m\0e\0]\0", 14);
constexpr const char* kGuid = "{0a1b2c3d-0000-4000-8000-00000000abcd}";
// Differs from kGuid in the last digit, E for D; the upper case alone would not make it another
// game.
constexpr const char* kOtherGuid = "{0A1B2C3D-0000-4000-8000-00000000ABCE}";

// The signed messages are a published format: a publisher's own tools must be able to make
// them from the description alone, so they are checked here against libsodium directly.
TEST(PublisherSignature, SignsTheMessagesByteForByte) {
    const PublisherKeyPair publisher = GeneratePublisherKeyPair();
    const auto verifies = [&](const std::string& message, const std::string& signatureText) {
        const auto signature = Base64Decode(signatureText);
        // The size is checked first because libsodium reads crypto_sign_BYTES from the pointer,
        // however short the string is.
        return signature && signature->size() == crypto_sign_BYTES &&
               crypto_sign_verify_detached(
                   reinterpret_cast<const unsigned char*>(signature->data()),
                   reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                   publisher.publicKey.bytes().data()) == 0;
    };
    using namespace std::string_literals;
    const std::string document = SignPublisherContent(
        SignedMessageHead::VersionInfoDocument(kGuid, "v12.ini"), kDocument, publisher.secretKey);
    // The s suffix keeps the NUL that ends each part of the head; plain literals would lose it.
    // Here the head takes 16 + 37 + 8 bytes and the document 14, 75 in all.
    EXPECT_TRUE(verifies(
        "corvane-info-v2\0"s + "0A1B2C3D-0000-4000-8000-00000000ABCD\0"s + "v12.ini\0"s + kDocument,
        document));
    const std::string code = "begin end.";
    const std::string parser =
        SignPublisherContent(SignedMessageHead::ParserCode(), code, publisher.secretKey);
    // Parser code has a head of the tag alone, with neither GUID nor name.
    EXPECT_TRUE(verifies("corvane-parser-v3\0"s + code, parser));
    EXPECT_EQ(SignedGuidText(kGuid), "0A1B2C3D-0000-4000-8000-00000000ABCD");
}

TEST(PublisherSignature, VerifiesOnlyTheSignedBytesByATrustedKey) {
    const PublisherKeyPair publisher = GeneratePublisherKeyPair();
    const PublisherKeyPair stranger = GeneratePublisherKeyPair();
    const SignedMessageHead head = SignedMessageHead::VersionInfoDocument(kGuid, "v0.ini");
    const std::string signature = SignPublisherContent(head, kDocument, publisher.secretKey);
    ASSERT_TRUE(Base64Decode(signature).has_value());

    // Both forms of the check must agree, and the in-place one must give content back as it
    // was, also when it has no spare capacity.
    const auto verify = [&](const SignedMessageHead& as, const std::string& content,
                            const std::string& sig, const std::vector<PublisherPublicKey>& keys) {
        const bool copied = VerifyPublisherSignature(as, content, sig, keys);
        std::string inPlace = content;
        inPlace.shrink_to_fit();
        EXPECT_EQ(VerifyPublisherSignatureInPlace(as, inPlace, sig, keys), copied);
        // Checked after refusals too, so a failed check must restore the content as well.
        EXPECT_EQ(inPlace, content);
        return copied;
    };
    EXPECT_TRUE(verify(head, kDocument, signature, {publisher.publicKey}));
    // One matching key is enough, also when it isn't the first in the list, and a line break after
    // the Base64 text is allowed.
    EXPECT_TRUE(
        verify(head, kDocument, signature + "\n", {stranger.publicKey, publisher.publicKey}));
    // The GUID is compared in upper case, as a GUID has no case.
    EXPECT_TRUE(verify(
        SignedMessageHead::VersionInfoDocument("{0A1B2C3D-0000-4000-8000-00000000ABCD}", "v0.ini"),
        kDocument, signature, {publisher.publicKey}));

    std::string changed = kDocument;
    // Byte 5 is the high byte of "G", so the single flipped bit turns 0x00 into 0x01.
    changed[5] ^= 0x01;
    EXPECT_FALSE(verify(head, changed, signature, {publisher.publicKey}));
    // A NUL added at the end counts as content, so the check must go by length and not stop at a
    // terminator.
    EXPECT_FALSE(verify(head, kDocument + '\0', signature, {publisher.publicKey}));
    EXPECT_FALSE(verify(head, kDocument, signature, {stranger.publicKey}));
    // An empty key list refuses; it doesn't mean that no signature is required.
    EXPECT_FALSE(verify(head, kDocument, signature, {}));
    // Another entry, another game, or parser code: the same bytes do not pass.
    const SignedMessageHead elsewhere[] = {
        SignedMessageHead::VersionInfoDocument(kGuid, "v12.ini"),
        SignedMessageHead::VersionInfoDocument(kGuid, "V0.ini"),
        SignedMessageHead::VersionInfoDocument(kOtherGuid, "v0.ini"),
        SignedMessageHead::ParserCode(),
    };
    // "V0.ini" is among them because the entry name, unlike the GUID, keeps its case in the head.
    for (const auto& other : elsewhere) {
        EXPECT_FALSE(verify(other, kDocument, signature, {publisher.publicKey}));
    }

    // In turn: nothing, text that doesn't decode, 3 decoded bytes, and a signature without its
    // start. Four Base64 characters hold 3 bytes, so the last one has 61 bytes left of 64.
    for (const std::string& bad :
         std::vector<std::string>{"", "not base64!", "AAAA", signature.substr(4)}) {
        EXPECT_FALSE(verify(head, kDocument, bad, {publisher.publicKey})) << bad;
    }
}

// A package entry comes with kEntryHeadroom spare bytes: enough for the head of the longest
// document name a publisher can give, so the check never moves the entry to a new buffer.
TEST(PublisherSignature, TheInPlaceCheckFitsTheHeadIntoTheEntrysHeadroom) {
    const PublisherKeyPair publisher = GeneratePublisherKeyPair();
    // The largest int gives a name of 15 characters and so a head of 16 + 37 + 16 = 69 bytes.
    const SignedMessageHead head = SignedMessageHead::VersionInfoDocument(kGuid, "v2147483647.ini");
    const std::string signature = SignPublisherContent(head, kDocument, publisher.secretKey);
    std::string entry = kDocument;
    entry.reserve(entry.size() + ZipPackageReader::kEntryHeadroom);
    // Taken after reserve, which may itself move the text; from here on an unchanged address shows
    // that nothing was reallocated.
    const char* const buffer = entry.data();
    EXPECT_TRUE(VerifyPublisherSignatureInPlace(head, entry, signature, {publisher.publicKey}));
    EXPECT_EQ(entry.data(), buffer);
    EXPECT_EQ(entry, kDocument);
}

// Parser code names no game; its signature passes for nothing but parser code, and one made
// the old way, for one game, no longer passes.
TEST(PublisherSignature, SignsParserCodeForNoGameInParticular) {
    const PublisherKeyPair publisher = GeneratePublisherKeyPair();
    const std::string code = "begin DirectUrl := ''; end.";
    const std::string signature =
        SignPublisherContent(SignedMessageHead::ParserCode(), code, publisher.secretKey);
    EXPECT_TRUE(VerifyPublisherSignature(SignedMessageHead::ParserCode(), code, signature,
                                         {publisher.publicKey}));
    // An empty document name doesn't make the two heads alike, as the tag differs and the GUID
    // still follows it.
    EXPECT_FALSE(VerifyPublisherSignature(SignedMessageHead::VersionInfoDocument(kGuid, ""), code,
                                          signature, {publisher.publicKey}));
    EXPECT_FALSE(VerifyPublisherSignature(SignedMessageHead::ParserCode(), code, signature, {}));

    using namespace std::string_literals;
    const std::string oldMessage =
        "corvane-parser-v2\0"s + "0A1B2C3D-0000-4000-8000-00000000ABCD\0"s + code;
    unsigned char oldSignature[crypto_sign_BYTES];
    // Signed with libsodium because SignPublisherContent puts the current head before the content.
    // The key is the right one and the signature is genuine, so the refusal below can come from
    // the message layout alone. The length output may be null, as a detached signature has a fixed
    // size.
    crypto_sign_detached(oldSignature, nullptr,
                         reinterpret_cast<const unsigned char*>(oldMessage.data()),
                         oldMessage.size(), publisher.secretKey.bytes().data());
    const std::string oldText = Base64Encode(
        std::string_view(reinterpret_cast<const char*>(oldSignature), sizeof oldSignature));
    EXPECT_FALSE(VerifyPublisherSignature(SignedMessageHead::ParserCode(), code, oldText,
                                          {publisher.publicKey}));
}

TEST(PublisherKey, TextFormsRoundTripAndRejectDamage) {
    const PublisherKeyPair pair = GeneratePublisherKeyPair();
    EXPECT_EQ(PublisherPublicKey::FromBase64(pair.publicKey.ToBase64()), pair.publicKey);
    const auto secret = PublisherSecretKey::FromBase64(pair.secretKey.ToBase64());
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(secret->PublicKey(), pair.publicKey);

    EXPECT_FALSE(PublisherPublicKey::FromBase64("").has_value());
    // The two forms differ in length, 32 bytes for a public key and 64 for a secret one, so
    // neither is taken for the other.
    EXPECT_FALSE(PublisherPublicKey::FromBase64(pair.secretKey.ToBase64()).has_value());
    EXPECT_FALSE(PublisherSecretKey::FromBase64(pair.publicKey.ToBase64()).has_value());

    // A secret key whose public half was damaged would sign for nobody.
    auto bytes = pair.secretKey.bytes();
    // libsodium keeps the 32-byte seed first and the public key after it, so byte 40 lies in the
    // public half while the seed stays whole.
    bytes[40] ^= 0x01;
    EXPECT_FALSE(PublisherSecretKey::FromBase64(
                     Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                   bytes.size())))
                     .has_value());
}

TEST(PublisherKey, KeyFilesAreWrittenOnceWithAPrivateSecret) {
    const testing::TempDir dir;
    const PublisherKeyPair pair = GeneratePublisherKeyPair();
    std::string errorText;
    ASSERT_TRUE(WritePublisherKeyFiles(dir.Path(), pair, errorText)) << errorText;

    const auto secretPath = dir / kSecretKeyFileName;
    const auto publicPath = dir / kPublicKeyFileName;
    using std::filesystem::perms;
    // The mask drops the set-id and sticky bits, which leaves the plain access rights to compare:
    // read and write for the owner, nothing for others.
    EXPECT_EQ(std::filesystem::status(secretPath).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(ReadPublicKeyFile(publicPath), pair.publicKey);
    EXPECT_EQ(ReadSecretKeyFile(secretPath).PublicKey(), pair.publicKey);

    // A second pair never replaces the first.
    const PublisherKeyPair other = GeneratePublisherKeyPair();
    // The refusal has to leave both files as they were; a new secret beside an old public key
    // would be a pair that doesn't match.
    EXPECT_FALSE(WritePublisherKeyFiles(dir.Path(), other, errorText));
    EXPECT_NE(errorText.find("already exists"), std::string::npos) << errorText;
    EXPECT_EQ(ReadSecretKeyFile(secretPath).PublicKey(), pair.publicKey);
    EXPECT_EQ(ReadPublicKeyFile(publicPath), pair.publicKey);

    const auto keyFileError = ::testing::Throws<UpdateInfoError>(
        ::testing::Property(&UpdateInfoError::Kind, UpdateInfoErrorKind::KeyFile));
    // A key file of the wrong sort, a missing file and garbage give the same kind of error, so one
    // handler can cover all three.
    EXPECT_THAT([&] { (void)ReadSecretKeyFile(publicPath); }, keyFileError);
    EXPECT_THAT([&] { (void)ReadPublicKeyFile(dir / "missing.pub"); }, keyFileError);
    // The unnamed stream closes at the end of the statement, so the text is written out before it
    // is read back.
    std::ofstream(dir / "garbage.key") << "this is no key\n";
    EXPECT_THAT([&] { (void)ReadSecretKeyFile(dir / "garbage.key"); }, keyFileError);
}

// Accepted is a lower-case "v", decimal digits up to the largest int, and ".ini", with nothing
// before, between or after. ChooseVersionDocument takes more, such as "v0x0F.ini", so a name it
// would find in a package may still be refused here.
TEST(InfoPackage, AcceptsOnlyPlainDocumentNames) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"v0.ini", true},           {"v12.ini", true},    {"v2147483647.ini", true},
        {"v2147483648.ini", false}, {"V12.ini", false},   {"v12.INI", false},
        {"v.ini", false},           {"vx.ini", false},    {"v-1.ini", false},
        {"v+1.ini", false},         {"v0x1F.ini", false}, {"v12.ini.bak", false},
        {"12.ini", false},          {"v1 .ini", false},   {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInfoDocumentFileName(c.name), c.accepted) << c.name;
    }
}

// Documents go in as UTF-8 and come out as UTF-16 little-endian with a byte order mark. Even
// indexes hold documents and the odd ones after them their signatures.
TEST(InfoPackage, StoresEachDocumentAsUtf16WithItsSignatureBeside) {
    const PublisherKeyPair publisher = GeneratePublisherKeyPair();
    const auto entries = SignedInfoPackageEntries(
        {{"v0.ini", "[Game]\r\nVersion=1\r\n"}, {"v5.ini", "[Ru]\r\nGameDesc=Ё\r\n"}}, kGuid,
        publisher.secretKey);
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[0].name, "v0.ini");
    EXPECT_EQ(entries[1].name, "v0.ini.sig");
    EXPECT_EQ(entries[2].name, "v5.ini");
    EXPECT_EQ(entries[3].name, "v5.ini.sig");
    EXPECT_EQ(entries[0].bytes.substr(0, 6), std::string("\xFF\xFE[\0G\0", 6));
    // U+0401 is stored low byte first, 01 04, and CR and LF follow with two bytes each.
    EXPECT_EQ(entries[2].bytes.substr(entries[2].bytes.size() - 6),
              std::string("\x01\x04\r\0\n\0", 6));  // Ё is U+0401
    // The signature covers the UTF-16 bytes as stored, mark included, under the entry's own name;
    // one made over the UTF-8 input would fail here.
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        EXPECT_TRUE(VerifyPublisherSignature(
            SignedMessageHead::VersionInfoDocument(kGuid, entries[i].name), entries[i].bytes,
            entries[i + 1].bytes, {publisher.publicKey}));
    }
}

}  // namespace
}  // namespace corvane
