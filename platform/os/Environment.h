#pragma once
// The process's environment variables.

#include <optional>
#include <string>

// The variable's value; none when it is not defined.
std::optional<std::string> EnvironmentValue(const std::string& AName);
// Sets the variable in this process's environment; False when the system refuses.
bool SetEnvironmentValue(const std::string& AName, const std::string& AValue);
// AText with every %NAME% of a defined variable replaced by its value; a reference to an
// undefined variable stays as it stands, as the system's own expansion does.
std::string ExpandEnvironmentText(const std::string& AText);
