#pragma once
// Payment-card vocabulary: the fields of a card transaction, the card-number prefixes and the
// card processors.

#include <array>
#include <string>

// The field names as the card-transaction text setting refers to them.
inline const std::array<std::string, 7> CreditCardFieldNames{
    "CardTypeText", "CardNo", "ExpireDate", "ResearchNo", "AuthStatus", "AuthCode", "AccountCreditText"};
inline const std::array<std::string, 7> CreditCardFieldLongNames{
    "CardTypeText",        "CardNumberHotCopy", "ExpireDate",       "ResearchNumber",
    "AuthorizationStatus", "AuthorizationCode", "AccountCreditText"};

struct TCreditCardRecord {
    std::string Prefix;
    std::string Name;
};

// Card-number prefixes in the order the card check tests them: the last matching row decides,
// and the length rules go by row number.
inline const std::array<TCreditCardRecord, 30> CreditCardPrefixes{{
    {"2014", "enRoute"},
    {"2149", "enRoute"},
    {"300", "Diners Club/Carte Blanche"},
    {"301", "Diners Club/Carte Blanche"},
    {"302", "Diners Club/Carte Blanche"},
    {"303", "Diners Club/Carte Blanche"},
    {"304", "Diners Club/Carte Blanche"},
    {"305", "Diners Club/Carte Blanche"},
    {"34", "American Express"},
    {"361480", "Diners Club (DK)"},
    {"36", "Diners Club/Carte Blanche"},
    {"3747", "American Express (DK)"},
    {"37", "American Express"},
    {"38", "Diners Club/Carte Blanche"},
    {"4571", "VISA/Dankort"},
    {"417500", "VISA Electron (DK)"},
    {"4", "VISA"},
    {"5019", "Dankort"},
    {"5100", "Mastercard/Eurocard"},
    {"51", "Mastercard"},
    {"52", "Mastercard"},
    {"53", "Mastercard"},
    {"541303", "Mastercard/Eurocard"},
    {"54", "Mastercard"},
    {"55", "Mastercard"},
    {"6011", "Discover"},
    {"6304", "Irish laser"},
    {"6706", "Irish laser"},
    {"6771", "Irish laser"},
    {"6709", "Irish laser"},
}};

inline const std::array<std::string, 2> CreditCardProcessorNames{"None", "Genidata"};
