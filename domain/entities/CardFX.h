#pragma once
// Table Card: the cards the hotel system reads (key, login, bonus, gift cards and others), and
// the link tables that tie a card to its owner. A link is live while LogNumberDelete is NULL.

#include "schema/BaseCardFX.h"

#include <memory>
#include <string>
#include <vector>

// The kinds of card; the ordinal is what column Type of table CardType holds.
enum TCardType {
    ctUnknown,
    ctVing,
    ctBonus,
    ctSocialSecurity,
    ctLogin,
    ctVIApaymentAdult,
    ctVIApaymentChild,
    ctSCCCampingCard,
    ctGiftCertificate,
    ctChargeCard,
    ctCustomerCard,
    ctBestWesternReward,
    ctHyldalhostel
};

class TCardFX : public TBaseCardFX {
public:
    explicit TCardFX(TComponent* AOwner) : TCardFX(AOwner, nullptr) {}
    TCardFX(TComponent* AOwner, TXState* AState) : TBaseCardFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TCardFX"; }

    // Inserts the card on aState and gives its new key.
    static int CardAdd(TXState* aState, const std::string& aCardString, int aLogNumber);
    // The first card whose text is aCardString; PK_Card 0 when there is none.
    static bool CardExist(const std::string& aCardString, int& PK_Card);
    static void CardUpdate(TXState* aState, int PK_Card, const std::string& aCardString);
    static bool GetCardString(int PK_Card, std::string& CardString);
    // The newest card (highest LogNumber) whose text holds aCardNo as a card reader writes it.
    static bool GetCardStringByCardNo(const std::string& aCardNo, std::string& CardString);
};

enum TPrimaryKey { pkFirst, pkSecond };
enum TCardXTabPrimaryKeySet { pksOne, pksTwo };

struct TCardXTabPrimaryKey {
    int PrimaryKey1 = 0;
    int PrimaryKey2 = 0;
};
using TCardXTabPrimaryKeys = std::vector<TCardXTabPrimaryKey>;

// The columns every card link table has; the owner key columns are named by the first two key
// columns of the owner query's definition.
class TCardXTabAccess : public TTableAccess {
public:
    explicit TCardXTabAccess(TExtQuery* Owner);
    std::string ClassName() const override { return "TCardXTabAccess"; }

    int FK_Card() const { return FExtQuery->AsInteger("FK_Card"); }
    void SetFK_Card(int AValue) { FExtQuery->SetAsInteger("FK_Card", AValue); }
    int LogNumberCreate() const { return FExtQuery->AsInteger("LogNumberCreate"); }
    void SetLogNumberCreate(int AValue) { FExtQuery->SetAsInteger("LogNumberCreate", AValue); }
    int LogNumberDelete() const { return FExtQuery->AsInteger("LogNumberDelete"); }
    void SetLogNumberDelete(int AValue) { FExtQuery->SetAsInteger("LogNumberDelete", AValue); }
    // Column Type of the open dataset.
    TCardType Type() const { return static_cast<TCardType>(FExtQuery->AsInteger("Type")); }

    void ChangePrimaryKeyNames(const std::string& APrimaryKeyFirst, const std::string& APrimaryKeySecond);
    int GetPrimaryKey(TPrimaryKey Ix) const { return FExtQuery->AsInteger(GetPrimaryKeyName(Ix)); }
    void SetPrimaryKey(TPrimaryKey Ix, int Value) { FExtQuery->SetAsInteger(GetPrimaryKeyName(Ix), Value); }
    const std::string& GetPrimaryKeyName(TPrimaryKey Ix) const {
        return Ix == pkFirst ? FPrimaryKeyFirst : FPrimaryKeySecond;
    }

private:
    std::string FPrimaryKeyFirst;
    std::string FPrimaryKeySecond;
};

// The common base of the card link tables, with the search by card text. Descendants bind their
// table; the operations this base leaves open raise EAbstractError.
class TBaseCardXTabFX : public TExtQuery {
public:
    explicit TBaseCardXTabFX(TComponent* AOwner) : TBaseCardXTabFX(AOwner, nullptr) {}
    TBaseCardXTabFX(TComponent* AOwner, TXState* AState) : TExtQuery(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TBaseCardXTabFX"; }

    // Created on first read, its key names from the definition bound then.
    TCardXTabAccess* Properties();

    // Prepares the statement of a card search; here the SQL lists are emptied.
    virtual void ResetSelect(bool AValue);
    virtual TCardXTabPrimaryKeySet PrimaryKeySet() const;
    virtual void OpenByPrimaryKey(TDataSet* AClientDataset);
    virtual void OpenByPrimaryKey(const TCardXTabPrimaryKeys& APrimaryKeys);
    // Opens the client on the links of the card whose text is CardString.
    virtual void OpenByCardString(const std::string& CardString);

    // The owner keys and card type of the card whose text is CardString, through a new TLink;
    // -1, -1 and ctUnknown when there is none.
    template <class TLink>
    static bool FindByCardString(const std::string& CardString, int& APrimaryKey1, int& APrimaryKey2,
                                 TCardType& ACardType) {
        APrimaryKey1 = -1;
        APrimaryKey2 = -1;
        ACardType = ctUnknown;
        TLink link(nullptr);
        link.OpenByCardString(CardString);
        if (link.Client()->Eof())
            return false;
        APrimaryKey1 = link.Properties()->GetPrimaryKey(pkFirst);
        if (link.PrimaryKeySet() == pksTwo)
            APrimaryKey2 = link.Properties()->GetPrimaryKey(pkSecond);
        ACardType = link.Properties()->Type();
        return true;
    }

private:
    std::unique_ptr<TCardXTabAccess> FProperties;
};

// The links between cards and personnel; the card login finds the user of a login card here.
class TPersonnelCardXTabFX : public TBaseCardXTabFX {
public:
    explicit TPersonnelCardXTabFX(TComponent* AOwner) : TPersonnelCardXTabFX(AOwner, nullptr) {}
    TPersonnelCardXTabFX(TComponent* AOwner, TXState* AState);
    std::string ClassName() const override { return "TPersonnelCardXTabFX"; }

    // The live links with their cards and enabled card types (column Type), for any user.
    void ResetSelect(bool AValue) override;
    TCardXTabPrimaryKeySet PrimaryKeySet() const override { return pksOne; }
    // The live links of the users whose numbers are the first field of AClientDataset's rows;
    // of every user when it has none.
    void OpenByPrimaryKey(TDataSet* AClientDataset) override;
    using TBaseCardXTabFX::OpenByPrimaryKey;

    // Links the card to the user, reviving a deleted link of the pair.
    static void PersonnelCardAdd(TXState* AState, int AUserIDNumber, int FK_Card, int LogNumberAdd);
    // Ends the pair's live link; nothing when there is none.
    static void PersonnelCardDelete(TXState* AState, int AUserIDNumber, int FK_Card, int LogNumberDelete);
    // The user of the card's first live link; UserIDNumber unchanged when there is none.
    static bool PersonnelCardAssigned(int FK_Card, int& UserIDNumber);
    // The card of the user's first live link; FK_Card unchanged when there is none.
    static bool PersonnelCardExists(int AUserIDNumber, int& FK_Card);
    // The login name of the user holding the card by a live link, the card having an enabled
    // type ACardType. No credential of the user is read.
    static bool GetUserInfoFromCard(int FK_Card, TCardType ACardType, std::string& AUserIDCode);

private:
    // The select of the live links through the personnel, the card and its enabled types.
    void SelectLinks(const std::string& AOperation, const std::string& AColumns);
};
