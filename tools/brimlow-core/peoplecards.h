#pragma once

#include "model/wrapped.h"

#include <optional>

namespace Brimlow {

class WrappedCards;

// The cards of who does what: who talks more, texted first, said "I love
// you" first, replies faster and starts the day; each one's emoji and
// word; a group's crew and its titles. Each only when its figures are there.
namespace PeopleCards {

std::optional<Wrapped::Card> talks(const WrappedCards &cards);
std::optional<Wrapped::Card> first(const WrappedCards &cards);
std::optional<Wrapped::Card> love(const WrappedCards &cards);
std::optional<Wrapped::Card> leftOnRead(const WrappedCards &cards);
std::optional<Wrapped::Card> starter(const WrappedCards &cards);
std::optional<Wrapped::Card> emoji(const WrappedCards &cards);
std::optional<Wrapped::Card> words(const WrappedCards &cards);
std::optional<Wrapped::Card> crew(const WrappedCards &cards);
std::optional<Wrapped::Card> superlatives(const WrappedCards &cards);

} // namespace PeopleCards

} // namespace Brimlow
