#pragma once
// The number of the user logged in, as the login session gives it: the session installs its
// source here, and whoever records who changed something asks for it. Without a source, or when
// the source gives 0 or less, nobody is logged in. Main thread only.

#include <functional>

using TLoggedInUserSource = std::function<int()>;

struct TLoggedInUser {
    // The previous source.
    static TLoggedInUserSource SetSource(TLoggedInUserSource ASource);
    // 0 when nobody is logged in.
    static int UserIDNumber();
};
