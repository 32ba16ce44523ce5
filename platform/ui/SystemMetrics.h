#pragma once
// The system's display metrics in pixels: the real ones on Windows, the default scheme's
// elsewhere (no display).

enum class TSystemMetric {
    smCxFrame,   // width of a sizing frame
    smCyFrame,   // height of a sizing frame
    smCyCaption, // height of a caption bar
    smCxScreen,  // width of the primary screen
    smCyScreen,  // height of the primary screen
};

int GetSystemMetrics(TSystemMetric AMetric);
