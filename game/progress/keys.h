#pragma once
// The stored settings of the game: every key the game reads or writes, its type and
// what its values mean. Nothing else in the game spells a key.
//
// Every read names its default, because readers of one key do not agree on it (the
// level start reads "CurrentLevel" as 1, completion reads it as 0). Keys are never
// deleted and carry no version; values are not validated on reading, so each reader
// checks the range it relies on. Booleans are the strings "True" / "False", and any
// text other than "True" reads as false ("true" is off).
//
//   keys::TotalCoins.add(50);             // saturates, never wraps
//   bool sound_on = keys::Music.get_bool(true);
//
// Ints the game computes with carry their valid range (IntKey): a stored value outside
// it is outside input (an old build, an edited file) and is logged and read as the
// nearest value in the range; a write outside it is logged and stored as the nearest
// value; `add` saturates at the range's ends. So a balance is never lost to arithmetic
// and no stored number reaches arithmetic that can overflow. An absent key still reads
// as the reader's default, whatever the range.
#include <climits>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/store/store.h"

namespace keys {

// A key's name: fixed, or a family member, the prefix followed by a number ("Lock3").
// Plain pointers and numbers, so that keys can be compile-time constants.
class KeyName {
public:
    constexpr explicit KeyName(const char* name) : prefix_(name) {}
    constexpr KeyName(const char* prefix, int number) : prefix_(prefix), number_(number) {}

    std::string name() const { return number_ < 0 ? std::string(prefix_) : prefix_ + std::to_string(number_); }
    bool present() const { return vt::game_store().has_key(name()); }

private:
    const char* prefix_;
    int number_ = -1;  // -1: no number
};

// A stored key of value type V (float or std::string) in vt::game_store().
template <class V>
class Key : public KeyName {
public:
    using KeyName::KeyName;

    V get(const V& def) const {
        if constexpr (std::is_same_v<V, float>) return vt::game_store().get_float(name(), def);
        else return vt::game_store().get_string(name(), def);
    }
    void set(const V& value) const {
        if constexpr (std::is_same_v<V, float>) vt::game_store().set_float(name(), value);
        else vt::game_store().set_string(name(), value);
    }

    // Boolean keys are strings: on exactly when the text is "True".
    bool get_bool(bool def) const
        requires std::is_same_v<V, std::string>
    {
        return get(def ? "True" : "False") == "True";
    }
    void set_bool(bool on) const
        requires std::is_same_v<V, std::string>
    {
        set(on ? "True" : "False");
    }
};

using FloatKey = Key<float>;
using StringKey = Key<std::string>;

// A stored int with the range [min, max] that its readers and the game's arithmetic rely on.
class IntKey : public KeyName {
public:
    constexpr explicit IntKey(const char* name, int min = INT_MIN, int max = INT_MAX)
        : KeyName(name), min_(min), max_(max) {}
    constexpr IntKey(const char* prefix, int number, int min, int max) : KeyName(prefix, number), min_(min), max_(max) {}

    // The stored value, or `def` when the key is absent (or holds another type).
    int get(int def) const;
    void set(int value) const;
    // Adds delta to the stored value (absent: 0), saturating at the range's ends; returns
    // what was stored.
    int add(long long delta) const;

    int min() const { return min_; }
    int max() const { return max_; }

private:
    int min_;
    int max_;
};

// Larger than any level or index that play reaches, and far enough below INT_MAX that
// the arithmetic on levels (+1, +2, -1, + 3 for the kit's weapon) cannot overflow.
inline constexpr int kMaxLevel = 1000000;

// Of the map flow there are five maps, 0 to 4; survival is not a map.
inline constexpr int kMapCount = 5;

// --- coins and guns

// int: the player's coin balance. Raised by completion, survival waves, coin pickups
// and rewarded videos; lowered only by a purchase that the balance covers.
inline constexpr IntKey TotalCoins{"TotalCoins", 0, INT_MAX};
// int: the gun carried into the next level, the index of the gun model shown when play
// was pressed; the level selects kit weapon GunID + 3.
inline constexpr IntKey GunID{"GunID", 0, kMaxLevel};
// string, family "Lock" + gun index: the gun is owned exactly when the value is "Unlock".
// "Lock0" is written "Unlock" at every main menu start.
inline constexpr const char* kUnlocked = "Unlock";
constexpr StringKey Lock(int gun) { return StringKey("Lock", gun); }

// --- level-selection flow (modes, chapters, missions)

// int: the level to play; the level scene takes its enemy target from it in either
// flow. Seeded 1 at the first mission selection start.
inline constexpr IntKey CurrentLevel{"CurrentLevel", 1, kMaxLevel};
// int: the highest unlocked level. Seeded 1 together with "CurrentLevel".
inline constexpr IntKey UnlockedLevels{"UnlockedLevels", 0, kMaxLevel};
// int: the cash balance shown in the level-selection flow; nothing writes it.
inline constexpr IntKey TotalCash{"TotalCash"};
// int: the mission number whose highlight was shown last.
inline constexpr IntKey HighlighterLevelNumber{"HighlighterLevelNumber"};
// int: the last started mission, 0-based.
inline constexpr IntKey lastSelectedLevel{"lastSelectedLevel"};
// int: 1-based picture index of the primary / secondary weapon on the briefing panels;
// -1 is replaced by 11.
inline constexpr IntKey PrimaryWeaponIndex{"PrimaryWeaponIndex", -1, kMaxLevel};
inline constexpr IntKey SecondaryWeaponIndex{"SecondaryWeaponIndex", -1, kMaxLevel};

// --- map flow: one unlock count and one chosen level per map

// int: the number of unlocked levels of a map, counted from the first: "UnlockLevels"
// for map 0, "UnlockLevelsMap2" to "UnlockLevelsMap5" for maps 1 to 4. "UnlockLevels"
// is seeded 1 at the main menu start when it reads 0.
inline constexpr IntKey UnlockLevels{"UnlockLevels", 0, INT_MAX};
// int: the level number chosen on a map: "LevelNo" for map 0, "LevelNoMap2" to
// "LevelNoMap5" for maps 1 to 4. Completion pays reward entry value - 1.
inline constexpr IntKey LevelNo{"LevelNo", 1, kMaxLevel};
// The key of map 0..4 (a ModeNo of the map flow); nothing for another value: survival
// (6) has no such key.
std::optional<IntKey> UnlockLevelsOfMap(int map);
std::optional<IntKey> LevelNoOfMap(int map);

// --- settings

// string boolean: sound on ("True") or off; the listener volume is 1 exactly when "True".
inline constexpr StringKey Music{"Music"};
// string boolean: auto-fire on ("True") or off.
inline constexpr StringKey AutoFire{"AutoFire"};
// float: look sensitivity (the settings panel and the kit's mouse look read 3).
inline constexpr FloatKey Sensitivity{"Sensitivity"};
// float: music volume, the music slider's value (the settings panel reads 0.75).
inline constexpr FloatKey MusicValue{"MusicValue"};
// string: graphics quality, "Low", "Normal" or "High".
inline constexpr StringKey Graphics{"Graphics"};
// string: the blood option of the main menu's quick settings, "On" or "Off"; nobody reads it.
inline constexpr StringKey Blood{"Blood"};
// string: the privacy notice was accepted ("Yes"); only its presence is tested.
inline constexpr StringKey Privacy{"Privacy"};
// string: "Next" when a level was left through the Next button; nobody reads it.
inline constexpr StringKey Action{"Action"};

// --- ads

// int: 0 lets ads show; any other value switches banners and interstitial showing off
// (rewarded videos still play). Seeded 0 at the ad controller's start.
inline constexpr IntKey isAdsPlay{"isAdsPlay"};

}  // namespace keys
