#pragma once

#include "insights/moments.h"
#include "insights/tally.h"
#include "model/wrapped.h"

#include <optional>

namespace Brimlow {

class PeopleRanking;
class WrappedCards;

// The cards of when: the longest streak and silence, the busiest day,
// weekday and hour, and the late nights. Each only when its figures are
// there.
namespace TimeCards {

std::optional<Wrapped::Card> streak(const Moments::Runs &runs);
std::optional<Wrapped::Card> silence(const Moments::Runs &runs);
std::optional<Wrapped::Card> busiest(const WrappedCards &cards);
std::optional<Wrapped::Card> late(const Tally &tally, const PeopleRanking &people);
std::optional<Wrapped::Card> weekday(const Tally &tally);
std::optional<Wrapped::Card> hour(const Tally &tally);

} // namespace TimeCards

} // namespace Brimlow
