/*
 * Keeps the source in a function-local static; SetSource swaps it and returns the previous one,
 * and UserIDNumber calls it, or gives 0 without one.
 */
#include "domain/session/LoggedInUser.h"

#include <utility>

namespace {

TLoggedInUserSource& Source() {
    static TLoggedInUserSource source;
    return source;
}

} // namespace

TLoggedInUserSource TLoggedInUser::SetSource(TLoggedInUserSource ASource) {
    return std::exchange(Source(), std::move(ASource));
}

int TLoggedInUser::UserIDNumber() {
    return Source() ? Source()() : 0;
}
