#pragma once
// The word lists the sample-database generator draws from: surnames, given names and
// place words as people type them into a genealogy database, plus the pieces from
// which it builds further surnames when the lists run out. Words are code page 437
// text in their natural capitalisation (Smith, McDonald, O'Brien, ISLE OF MAN); the
// generator varies the case itself.

#include <span>
#include <string_view>

namespace vorkel::sample_words {

std::span<const std::string_view> Surnames();
std::span<const std::string_view> GivenNames();
std::span<const std::string_view> Places();
// Words with code page 437 letters such as 0x82 (e acute), 0x81 (u diaeresis), 0x94
// (o diaeresis).
std::span<const std::string_view> AccentedWords();
// Places and names of 17 characters or more, cut to fill the whole word field.
std::span<const std::string_view> LongWords();

// Built surnames: a stem, an optional link and an ending (Ald + er + wick).
std::span<const std::string_view> Stems();
std::span<const std::string_view> Links();
std::span<const std::string_view> Endings();

}  // namespace vorkel::sample_words
