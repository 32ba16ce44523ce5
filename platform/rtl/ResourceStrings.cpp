/*
 * Keeps a process-wide map from resource names to translated texts behind one mutex. A lookup
 * returns the translation if one is set and the resource's Default otherwise. Setting a name again
 * replaces its text.
 */
#include "platform/rtl/ResourceStrings.h"

#include <map>
#include <mutex>

namespace {

struct TTranslations {
    std::mutex Lock;
    std::map<std::string, std::string> Texts;
};

TTranslations& Translations() {
    static TTranslations translations;
    return translations;
}

} // namespace

std::string LoadResString(const TResourceString& AResource) {
    TTranslations& t = Translations();
    std::lock_guard<std::mutex> guard(t.Lock);
    const auto it = t.Texts.find(AResource.Name);
    // Returns a copy, so the text stays valid after the lock is released.
    return it != t.Texts.end() ? it->second : std::string(AResource.Default);
}

void SetResourceTranslation(const std::string& AName, const std::string& AText) {
    TTranslations& t = Translations();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.Texts[AName] = AText;
}

void ClearResourceTranslations() {
    TTranslations& t = Translations();
    std::lock_guard<std::mutex> guard(t.Lock);
    t.Texts.clear();
}
