#pragma once
// Resource strings: named texts with a built-in default that the installation's language may
// replace. Units load them at start-up with LoadResString; replacements set afterwards take
// effect at the next load.

#include <string>

struct TResourceString {
    const char* Name;
    const char* Default;
};

// The installation's replacement of the text, or its default.
std::string LoadResString(const TResourceString& AResource);

// Replaces the text of the resource named AName (case-sensitive) for later loads.
void SetResourceTranslation(const std::string& AName, const std::string& AText);
// Back to the built-in defaults.
void ClearResourceTranslations();
