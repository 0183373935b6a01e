/*
 * Checks how overlong texts are shortened, first for a single string and then across a whole
 * config. The single-string cases fix the rule that a limit counts bytes but a cut never splits a
 * UTF-8 character. The config test plants texts two bytes over the bound in several places and
 * compares the returned count and the resulting values.
 */
#include "config_entity/v27/setting_bounds.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {
namespace {

TEST(SettingBounds, ATextIsCutAtACharacterBoundary) {
  struct Case { std::string text; std::size_t limit; std::string cut; };
  // Two-byte characters show the rule: four bytes with limit 3 shrink to 2, since byte 3 would be
  // half a character. A three-byte character with limit 2 leaves nothing.
  for (const Case& c : {Case{"abc", 3, "abc"}, {"abcd", 3, "abc"}, {"a\xC3\xA9", 2, "a"},
                        {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"}, {"\xE2\x82\xAC!", 2, ""}, {"", 0, ""}}) {
    EXPECT_EQ(cut_text(c.text, c.limit), c.cut) << c.text << " " << c.limit;
  }
}

TEST(SettingBounds, EveryTextValueOfTheConfigIsCutAndMapKeysStay) {
  const std::string longest(kMaxSettingTextSize, 'x');
  const std::string longer = longest + "yz";
  AppConfig config = default_app_config();
  config.vrm_state.name = longer;
  config.vmc_ip = longest;  // at the bound: kept
  config.news.read = {longer, "short"};
  config.fennick2.dongle_configs[longer].name = longer;
  auto& shared = config.fennick2.shared;
  shared.binding_sets.push_back(shared.binding_sets.front());
  shared.binding_sets.back().id = {ControllerBindingSetId::Name{longer}};
  shared.external_services.push_back({.service = {ExternalService::Process{longer}},
                                      .binding_set = ControllerBindingSetId{ControllerBindingSetId::Name{longer}}});

  // One each for the avatar name, the news entry, the dongle name, the set id, the process name
  // and the service's binding_set. The text exactly at the bound and the overlong map key are not
  // counted.
  EXPECT_EQ(cut_long_texts(config), 6u);
  EXPECT_EQ(config.vrm_state.name, longest);
  EXPECT_EQ(config.vmc_ip, longest);
  EXPECT_EQ(config.news.read, (Set<std::string>{longest, "short"}));
  ASSERT_EQ(config.fennick2.dongle_configs.count(longer), 1u);
  EXPECT_EQ(config.fennick2.dongle_configs[longer].name, longest);
  // The set's id and the service's reference to it are cut to the same text, so the two still
  // match.
  const ControllerBindingSetId cut_id{ControllerBindingSetId::Name{longest}};
  EXPECT_EQ(shared.binding_sets.back().id, cut_id);
  EXPECT_EQ(shared.external_services.back().service, (ExternalService{ExternalService::Process{longest}}));
  EXPECT_EQ(shared.external_services.back().binding_set, cut_id);
  // A second pass finds nothing, because a cut text already satisfies the bound.
  EXPECT_EQ(cut_long_texts(config), 0u);
}

}  // namespace
}  // namespace tessaron::config_entity::v27
