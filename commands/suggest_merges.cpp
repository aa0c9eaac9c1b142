#include "commands/suggest_merges.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <tuple>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/text_rules.h"
#include "names/spelling_likeness.h"

namespace vorkel {
namespace {

using Position = std::int32_t;

// What a word has become in the groups so far.
enum class Role : std::uint8_t { kFree, kTarget, kMerged };

// A word taken for a misspelling of another by edits or sound has at most this share of
// its uses.
constexpr std::int64_t kRarity = 3;
// Or, one edit from a word of at least kLongWord letters used more, at most kFewUses uses.
constexpr std::size_t kLongWord = 7;
constexpr std::int64_t kFewUses = 2;
// Words whose first letters differ are alike by edits or sound only from this length:
// misspellings seldom get the first letter wrong, and short names that differ in it are
// mostly two names (Bryce, Price; Hansen, Jansen), while Catherine and Katharine are one.
constexpr std::size_t kFirstLetterLength = 8;

// The edit likenesses, in the order their groups are formed and written.
constexpr std::array kEditLikenesses = {Likeness::kOneEdit, Likeness::kTwoEdits, Likeness::kSound};

class Finder {
 public:
  explicit Finder(const std::vector<SuggestionWord>& words) : words_(words), roles_(words.size(), Role::kFree) {}

  std::vector<SuggestedGroup> Find() {
    AlikeButForCaseAndPunctuation();
    EditsApart();
    return std::move(groups_);
  }

 private:
  const SuggestionWord& Word(Position p) const { return words_[static_cast<std::size_t>(p - 1)]; }
  Role& RoleOf(Position p) { return roles_[static_cast<std::size_t>(p - 1)]; }
  bool Takes(Position p) const { return Word(p).uses > 0 && !Word(p).root; }

  // The more used of two words; of two used alike, the one first in the list.
  bool MoreUsed(Position a, Position b) const {
    return Word(a).uses != Word(b).uses ? Word(a).uses > Word(b).uses : a < b;
  }

  // Words with one likeness key: the most used takes the others, its exact twins in a
  // group of their own, then those alike but for letter case, then the rest.
  void AlikeButForCaseAndPunctuation() {
    std::unordered_map<std::string, std::vector<Position>> byKey;
    for (Position p = 1; p <= static_cast<Position>(words_.size()); ++p) {
      if (!Takes(p)) continue;
      std::string key = LikenessKey(Word(p).spelling);
      // A spelling without letters or digits is alike only to its exact twins.
      if (key.empty()) key = " " + Word(p).spelling;
      byKey[std::move(key)].push_back(p);
    }
    std::vector<std::vector<Position>> alike;
    for (auto& [key, positions] : byKey)
      if (positions.size() > 1) alike.push_back(std::move(positions));
    std::sort(alike.begin(), alike.end());  // in list order: each list is in list order already
    std::array<std::vector<SuggestedGroup>, 3> found;
    for (const std::vector<Position>& positions : alike) {
      const Position target =
          *std::min_element(positions.begin(), positions.end(), [&](Position a, Position b) { return MoreUsed(a, b); });
      std::array<SuggestedGroup, 3> parts{SuggestedGroup{Likeness::kTwins, target, {}, {}},
                                          SuggestedGroup{Likeness::kLetterCase, target, {}, {}},
                                          SuggestedGroup{Likeness::kBlanksOrPunctuation, target, {}, {}}};
      const std::string& spelling = Word(target).spelling;
      for (const Position p : positions) {
        if (p == target) continue;
        const std::size_t part = Word(p).spelling == spelling ? 0 : SameLetters(Word(p).spelling, spelling) ? 1 : 2;
        parts[part].words.push_back(p);
        RoleOf(p) = Role::kMerged;
      }
      RoleOf(target) = Role::kTarget;
      for (std::size_t k = 0; k < parts.size(); ++k)
        if (!parts[k].words.empty()) found[k].push_back(std::move(parts[k]));
    }
    for (auto& groups : found) std::move(groups.begin(), groups.end(), std::back_inserter(groups_));
  }

  // A word still in play for the edit likenesses: its key, and its codes once asked for.
  struct Candidate {
    Position position = 0;
    std::string key;
    std::optional<std::string> soundex;
    std::optional<std::vector<std::string>> dm;
  };

  const std::string& SoundexOf(Candidate& c) {
    if (!c.soundex) c.soundex = AmericanSoundex(Word(c.position).spelling);
    return *c.soundex;
  }
  const std::vector<std::string>& DmOf(Candidate& c) {
    if (!c.dm) c.dm = DaitchMokotoff(Word(c.position).spelling);
    return *c.dm;
  }

  // How often each pair of neighbouring characters comes in the candidates' keys, the
  // start and the end of a key counting as character 0.
  void CountLetterPairs(const std::vector<Candidate>& candidates) {
    letterPairs_.assign(256 * 256, 0);
    for (const Candidate& c : candidates) {
      unsigned previous = 0;
      for (const char ch : c.key) {
        const auto next = static_cast<unsigned char>(ch);
        ++letterPairs_[previous << 8 | next];
        previous = next;
      }
      ++letterPairs_[previous << 8];
    }
  }

  // The fewest times the dictionary has one of the letter pairs that `key` has and
  // `other` lacks: a slip of the keyboard makes a pair that few words have ("nh" of
  // Jonhson), which the right spelling does not.
  std::int32_t RarestOwnPair(std::string_view key, std::string_view other) const {
    std::vector<unsigned> pairs, others;
    const auto collect = [](std::string_view text, std::vector<unsigned>& out) {
      unsigned previous = 0;
      for (const char ch : text) {
        const auto next = static_cast<unsigned char>(ch);
        out.push_back(previous << 8 | next);
        previous = next;
      }
      out.push_back(previous << 8);
      std::sort(out.begin(), out.end());
    };
    collect(key, pairs);
    collect(other, others);
    std::vector<unsigned> own;
    std::set_difference(pairs.begin(), pairs.end(), others.begin(), others.end(), std::back_inserter(own));
    std::int32_t rarest = std::numeric_limits<std::int32_t>::max();
    for (const unsigned pair : own) rarest = std::min(rarest, letterPairs_[pair]);
    return rarest;
  }

  // Whether `word` is rare enough beside `target` to be taken for a misspelling of it by
  // its likeness in letters or sound: two names that differ by a letter (Hall, Hill) are
  // both common, a misspelling is the rare one of the two. A third of the target's uses
  // at most; or, one letter from a long word, one or two uses beside a word used more
  // when its own letter pairs are the rarer: two long names a letter apart are seldom
  // both real, while a family of few records gives its surname few uses and a
  // misspelling of it fewer still.
  bool Rarer(const Candidate& word, const Candidate& target, Likeness likeness) const {
    const std::int64_t uses = Word(word.position).uses, targetUses = Word(target.position).uses;
    if (uses >= targetUses) return false;
    if (uses * kRarity <= targetUses) return true;
    return likeness == Likeness::kOneEdit && std::min(word.key.size(), target.key.size()) >= kLongWord &&
           uses <= kFewUses && RarestOwnPair(word.key, target.key) < RarestOwnPair(target.key, word.key);
  }

  // The code two words share, "" for none.
  std::string SharedCode(Candidate& a, Candidate& b) {
    if (!SoundexOf(a).empty() && SoundexOf(a) == SoundexOf(b)) return "Soundex " + SoundexOf(a);
    const std::vector<std::string>& da = DmOf(a);
    const std::vector<std::string>& db = DmOf(b);
    for (const std::string& code : da)
      if (std::binary_search(db.begin(), db.end(), code)) return "Daitch-Mokotoff " + code;
    return {};
  }

  // Which edit likeness two candidates have, if any.
  std::optional<Likeness> EditLikeness(Candidate& a, Candidate& b) {
    const int shorter = static_cast<int>(std::min(a.key.size(), b.key.size()));
    if (a.key.front() != b.key.front() && shorter < static_cast<int>(kFirstLetterLength)) return std::nullopt;
    const int distance = EditDistance(a.key, b.key, 2);
    if (distance == 0 || distance > 2) return std::nullopt;
    if (distance == 1 && shorter >= 4) return Likeness::kOneEdit;
    if (distance == 2 && shorter >= 8) return Likeness::kTwoEdits;
    // By sound, the edits must stay fewer than half the letters: "Amy" and "Ann" share
    // their codes and are two edits apart, but are two names.
    if (2 * distance < shorter && !SharedCode(a, b).empty()) return Likeness::kSound;
    return std::nullopt;
  }

  // The keys with up to two characters left out (one for keys of 3 or 4 characters), as
  // hashes: two keys within two edits of each other share one.
  // Two keys that share no variant are never compared; two different variants with one
  // hash only cost a comparison.
  static void Variants(std::string_view key, std::vector<std::uint32_t>& out) {
    const auto hash = [](std::string_view text, std::size_t skip1, std::size_t skip2) {
      std::uint64_t h = 0xCBF29CE484222325ull;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == skip1 || i == skip2) continue;
        h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001B3ull;
      }
      return static_cast<std::uint32_t>(h ^ (h >> 32));
    };
    constexpr std::size_t kNone = std::string_view::npos;
    out.clear();
    out.push_back(hash(key, kNone, kNone));
    if (key.size() >= 3)
      for (std::size_t i = 0; i < key.size(); ++i) out.push_back(hash(key, i, kNone));
    if (key.size() >= 5)
      for (std::size_t i = 0; i < key.size(); ++i)
        for (std::size_t j = i + 1; j < key.size(); ++j) out.push_back(hash(key, i, j));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  struct Pair {
    std::uint32_t a, b;  // candidate indexes, a < b
    Likeness likeness;
  };

  // Every pair of candidates with an edit likeness, found through the shared variants of
  // their keys rather than by comparing every word with every other.
  // Sorts entries (variant hash in the high half, candidate in the low) by their hash,
  // in two passes of 16 bits: the order within one hash does not matter.
  static void SortByHash(std::vector<std::uint64_t>& entries) {
    std::vector<std::uint64_t> other(entries.size());
    for (const int shift : {32, 48}) {
      std::vector<std::size_t> start(65537, 0);
      for (const std::uint64_t e : entries) ++start[((e >> shift) & 0xFFFF) + 1];
      for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
      for (const std::uint64_t e : entries) other[start[(e >> shift) & 0xFFFF]++] = e;
      entries.swap(other);
    }
  }

  std::vector<Pair> LikePairs(std::vector<Candidate>& candidates) {
    std::vector<std::uint64_t> index;
    std::vector<std::uint32_t> variants;
    for (std::uint32_t c = 0; c < candidates.size(); ++c) {
      Variants(candidates[c].key, variants);
      for (const std::uint32_t v : variants) index.push_back(std::uint64_t{v} << 32 | c);
    }
    SortByHash(index);
    // The keys side by side, for the comparisons of the runs.
    std::vector<std::array<char, 16>> keys(candidates.size());
    std::vector<std::uint8_t> lengths(candidates.size());
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      const std::string& key = candidates[c].key;
      lengths[c] = static_cast<std::uint8_t>(std::min<std::size_t>(key.size(), 16));
      std::copy_n(key.begin(), lengths[c], keys[c].begin());
    }
    std::vector<Pair> pairs;
    for (std::size_t start = 0; start < index.size();) {
      std::size_t end = start + 1;
      while (end < index.size() && index[end] >> 32 == index[start] >> 32) ++end;
      for (std::size_t i = start; i < end; ++i)
        for (std::size_t j = i + 1; j < end; ++j) {
          auto x = static_cast<std::uint32_t>(index[i]), y = static_cast<std::uint32_t>(index[j]);
          if (std::abs(lengths[x] - lengths[y]) > 2) continue;
          if (EditDistance({keys[x].data(), lengths[x]}, {keys[y].data(), lengths[y]}, 2) > 2) continue;
          if (x > y) std::swap(x, y);
          if (const std::optional<Likeness> likeness = EditLikeness(candidates[x], candidates[y]))
            pairs.push_back({x, y, *likeness});
        }
      start = end;
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& p, const Pair& q) { return std::tie(p.a, p.b) < std::tie(q.a, q.b); });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const Pair& p, const Pair& q) { return p.a == q.a && p.b == q.b; }),
                pairs.end());
    return pairs;
  }

  void EditsApart() {
    std::vector<Candidate> candidates;
    for (Position p = 1; p <= static_cast<Position>(words_.size()); ++p) {
      if (!Takes(p) || RoleOf(p) == Role::kMerged) continue;
      std::string key = LikenessKey(Word(p).spelling);
      if (key.size() >= 3) candidates.push_back({p, std::move(key), {}, {}});
    }
    const std::vector<Pair> pairs = LikePairs(candidates);
    CountLetterPairs(candidates);
    // Most used first: each word, unless merged already, takes its free neighbours that
    // are used less, so that every word goes into the most used word like it.
    std::vector<std::uint32_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return MoreUsed(candidates[a].position, candidates[b].position);
    });
    for (const Likeness likeness : kEditLikenesses) {
      std::vector<std::vector<std::uint32_t>> neighbours(candidates.size());
      for (const Pair& pair : pairs) {
        if (pair.likeness != likeness) continue;
        neighbours[pair.a].push_back(pair.b);
        neighbours[pair.b].push_back(pair.a);
      }
      std::vector<SuggestedGroup> found;
      for (const std::uint32_t c : order) {
        const Position target = candidates[c].position;
        if (RoleOf(target) == Role::kMerged || neighbours[c].empty()) continue;
        SuggestedGroup group{likeness, target, {}, {}};
        std::sort(neighbours[c].begin(), neighbours[c].end(), [&](std::uint32_t a, std::uint32_t b) {
          return MoreUsed(candidates[a].position, candidates[b].position);
        });
        for (const std::uint32_t n : neighbours[c]) {
          const Position p = candidates[n].position;
          if (RoleOf(p) != Role::kFree || !Rarer(candidates[n], candidates[c], likeness)) continue;
          if (likeness == Likeness::kSound) {
            const std::string code = SharedCode(candidates[c], candidates[n]);
            if (group.code.find(code) == std::string::npos) group.code += (group.code.empty() ? "" : ", ") + code;
          }
          group.words.push_back(p);
          RoleOf(p) = Role::kMerged;
        }
        if (group.words.empty()) continue;
        RoleOf(target) = Role::kTarget;
        found.push_back(std::move(group));
      }
      // The groups whose words are rarest beside the word they go into first.
      const auto rarity = [&](const SuggestedGroup& g) {
        return static_cast<double>(Word(g.target).uses) / static_cast<double>(Word(g.words.front()).uses);
      };
      std::stable_sort(found.begin(), found.end(), [&](const SuggestedGroup& x, const SuggestedGroup& y) {
        return rarity(x) != rarity(y) ? rarity(x) > rarity(y) : x.target < y.target;
      });
      std::move(found.begin(), found.end(), std::back_inserter(groups_));
    }
  }

  const std::vector<SuggestionWord>& words_;
  std::vector<Role> roles_;
  std::vector<std::int32_t> letterPairs_;
  std::vector<SuggestedGroup> groups_;
};

}  // namespace

std::vector<SuggestedGroup> SuggestMerges(const std::vector<SuggestionWord>& words) { return Finder(words).Find(); }

}  // namespace vorkel
