/*
 * Checks the pieces an update is put together from: version order, manifest URLs, manifest and
 * notes parsing, package signatures and installer names. The tests call free functions directly
 * and share no state, so they can run in any order. Bad input must come back as an empty or failed
 * result, in places with an exact message.
 */
#include <gtest/gtest.h>

#include "app/updater/minisign.hpp"
#include "app/updater/release_notes.hpp"
#include "app/updater/semver.hpp"
#include "app/updater/update_check.hpp"
#include "app/updater/update_install.hpp"
#include "minisign_signer.hpp"

namespace tessaron::app::updater {
namespace {

TEST(SemVer, PrecedenceAndParsing) {
  // Only neighbours are compared, so the rows must stay in rising order. Numeric parts compare as
  // numbers, which puts beta.2 before beta.11, and a pre-release comes before its release.
  const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                             "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.10.0", "2.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(a && b) << ascending[i];
    EXPECT_EQ(compare(*a, *b), std::strong_ordering::less) << ascending[i] << " < " << ascending[i + 1];
  }
  EXPECT_EQ(compare(*parse_semver("1.7.0+build.5"), *parse_semver("1.7.0")), std::strong_ordering::equal);
  for (const char* bad : {"1.7", "1.07.0", "v1.7.0", "1.7.0-", "1.7.0-01", "", "1.7.0.1"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

TEST(ReleaseNotes, SectionsByMarkerLines) {
  struct Case { std::string_view notes; ReleaseNotes expected; };
  // Expected fields are English, then Japanese. Text before the first marker is dropped, a
  // repeated section is appended (あ, then い), CRLF becomes LF and a last line gains its missing
  // break. One space after a marker makes it ordinary text.
  const Case cases[] = {
      {"Intro\n__en_US__\nFixed A\n__ja_JP__\nA を修正", {"Fixed A\n", "A を修正\n"}},
      {"__ja_JP__\nあ\n__en_US__\nb\n__ja_JP__\nい\n", {"b\n", "あ\nい\n"}},
      {"Intro\r\n__en_US__\r\nFixed A\r\n\r\n__ja_JP__\r\nA を修正\r\n", {"Fixed A\n\n", "A を修正\n"}},
      {"__en_US__ \nline", {"", ""}},
      {"no markers at all", {"", ""}},
      {"", {"", ""}},
      {"__en_US__\n__ja_JP__\n", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_release_notes(c.notes), c.expected) << c.notes;
}

TEST(ReleaseNotes, PublicationDates) {
  // The hour loses its leading zero, the fraction its trailing zeros down to one digit (.250 gives
  // .25, .000 gives .0), and Z becomes a zero offset. A time of day and a colon in the offset are
  // required.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"2025-03-23T09:05:00+09:00", "2025-03-23 9:05:00.0 +09:00:00"},
      {"2025-03-23T19:05:07.250Z", "2025-03-23 19:05:07.25 +00:00:00"},
      {"2024-12-01T00:00:00.000-05:30", "2024-12-01 0:00:00.0 -05:30:00"},
      {"2025-03-23", std::nullopt},
      {"2025-13-23T09:05:00Z", std::nullopt},
      {"2025-03-23T09:05:00+0900", std::nullopt},
  };
  for (const auto& [stamp, rendered] : cases) EXPECT_EQ(render_publication_date(stamp), rendered) << stamp;
}

TEST(UpdateCheck, EndpointsOfEachChannel) {
  using V = std::vector<std::string>;
  // The patch channel is keyed by major and minor of the given version, so 2.10.3-beta.1 asks for
  // v2.10; an unreadable version falls back to v1.0.
  EXPECT_EQ(updater_endpoints(AppUpdaterTarget::Patch, "h:1", "1.7.0"), V{"https://h:1/bin/Tessaron/latest@v1.7.json"});
  EXPECT_EQ(updater_endpoints(AppUpdaterTarget::Patch, "h", "2.10.3-beta.1"), V{"https://h/bin/Tessaron/latest@v2.10.json"});
  EXPECT_EQ(updater_endpoints(AppUpdaterTarget::Patch, "h", "not a version"), V{"https://h/bin/Tessaron/latest@v1.0.json"});
  EXPECT_EQ(updater_endpoints(AppUpdaterTarget::All, "h", "1.7.0"), V{"https://h/bin/Tessaron/latest.json"});
  EXPECT_EQ(updater_endpoints(AppUpdaterTarget::Beta, "h", "1.7.0"),
            (V{"https://h/bin/Tessaron/latest.json", "https://h/bin/Tessaron/latest@beta.json"}));
}

TEST(UpdateCheck, ManifestForms) {
  auto nested = parse_manifest(R"({"version":"1.8.0","pub_date":"2025-03-23T09:05:00+09:00",
      "platforms":{"windows-x86_64":{"url":"https://w","signature":"w"},"linux-x86_64":{"url":"https://l","signature":"s"}}})");
  ASSERT_TRUE(nested) << nested.error().message;
  EXPECT_EQ(nested.value().url, "https://l");
  EXPECT_EQ(nested.value().pub_date, "2025-03-23 9:05:00.0 +09:00:00");
  EXPECT_FALSE(nested.value().notes);

  auto top = parse_manifest(R"({"version":"1.8.0","notes":"n","url":"https://t","signature":"s"})");
  ASSERT_TRUE(top);
  EXPECT_EQ(top.value().url, "https://t");

  // A manifest that lists only another platform is no error: it parses and leaves url empty.
  auto other_platform = parse_manifest(R"({"version":"1.8.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})");
  ASSERT_TRUE(other_platform);
  EXPECT_FALSE(other_platform.value().url);

  for (const char* bad : {"[]", "{}", R"({"version":"1.8"})", R"({"version":"1.8.0","notes":5})",
                          R"({"version":"1.8.0","pub_date":"yesterday"})", "not json"}) {
    EXPECT_FALSE(parse_manifest(bad)) << bad;
  }
}

TEST(Minisign, AcceptsBothFormsAndRefusesTampering) {
  testing::TestSigner signer;
  const std::string package = "#!/bin/sh\necho installer\n";
  for (const auto& key_text : {signer.public_key_setting(), signer.public_key_line()}) {
    auto key = parse_minisign_public_key(key_text);
    ASSERT_TRUE(key) << key.error().message;
    for (bool prehashed : {true, false}) {
      auto verified = verify_minisign(key.value(), signer.sign(package, prehashed), package);
      EXPECT_TRUE(verified) << (verified ? "" : verified.error().message);
    }
  }
  auto key = parse_minisign_public_key(signer.public_key_setting()).value();
  std::string tampered = package;
  // Flips the lowest bit of one character, turning the b of /bin into c, so the length stays the
  // same and only the content differs.
  tampered[3] ^= 1;
  EXPECT_EQ(verify_minisign(key, signer.sign(package), tampered).error().message,
            "the signature does not match the package");
  EXPECT_EQ(verify_minisign(key, signer.sign(package, false), tampered).error().message,
            "the signature does not match the package");

  // A changed trusted comment breaks the global signature.
  auto file = *decode_base64(signer.sign(package, true, "timestamp:1"));
  // The signature text is base64 over a whole file, so it is decoded first to reach the comment.
  // The package's own signature still matches here, which leaves the second signature as the one
  // that fails.
  file.replace(file.find("timestamp:1"), 11, "timestamp:2");
  EXPECT_EQ(verify_minisign(key, file, package).error().message, "the trusted comment's signature does not match");

  testing::TestSigner other;
  EXPECT_EQ(verify_minisign(key, other.sign(package), package).error().message,
            "the signature was made with another key");
  EXPECT_FALSE(verify_minisign(key, "not a signature", package));
  EXPECT_FALSE(parse_minisign_public_key("bm90IGEga2V5"));
}

TEST(UpdateInstall, InstallerFileNames) {
  // The name is the last path segment without its query; a space becomes an underscore, an empty
  // segment gives the default name, and a leading dot gets that default put before it.
  EXPECT_EQ(installer_file_name("https://h/bin/Tessaron/tessaron-1.8.0.run?x=1"), "tessaron-1.8.0.run");
  EXPECT_EQ(installer_file_name("https://h/a/x y"), "x_y");
  EXPECT_EQ(installer_file_name("https://h/"), "tessaron-installer");
  EXPECT_EQ(installer_file_name("https://h/.hidden"), "tessaron-installer.hidden");
}

}  // namespace
}  // namespace tessaron::app::updater
