#pragma once
// A logger that keeps every parameter list posted to it as one text: the message, then
// " name=value" for each parameter; a text message as its method, ": " and the text.

#include <gtest/gtest.h>

#include "framework/log/FileLog.h"
#include "platform/rtl/SysUtils.h"

#include <memory>
#include <string>
#include <vector>

class TTextLogger : public TFileLogger {
public:
    std::vector<std::string> Lines;

protected:
    void PostLogMessage(TLogEntryType, int, std::unique_ptr<TLogMessage> AMessage) override {
        if (const auto* text = dynamic_cast<const TStringListLog*>(AMessage.get())) {
            Lines.push_back(CurrentMethod() + ": " + Trim(text->StringList.Text()));
            return;
        }
        const auto* list = dynamic_cast<const TParameterList*>(AMessage.get());
        ASSERT_NE(list, nullptr);
        std::string line = list->Text;
        for (size_t i = 0; i < list->ParamNameArray.size(); ++i)
            line += " " + list->ParamNameArray[i] + "=" + ValueText(list->ConstArray.at(i));
        Lines.push_back(line);
    }

private:
    static std::string ValueText(const TVarRec& AValue) {
        switch (AValue.VType()) {
        case vtUnicodeString:
            return AValue.VString();
        case vtVariant:
            return AValue.VVariant().AsString();
        case vtBoolean:
            return AValue.VBoolean() ? "1" : "0";
        default:
            return std::to_string(AValue.VInteger());
        }
    }
};
