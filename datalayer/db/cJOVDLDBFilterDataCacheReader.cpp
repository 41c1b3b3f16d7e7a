/*
 * Gives the filter's value cache single values of an image, read through a catalogue object of its
 * own. ConnectDB has to succeed first; until then, and after DisConnectDB, the Select methods
 * answer false. With a connection they pass the call on to the keyword or image reader of that
 * object and turn its "not found" value into false.
 */
#include "cJOVDLDBFilterDataCacheReader.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLOptionen.h"

TJOVDLDBFilterDataCacheReader::TJOVDLDBFilterDataCacheReader() = default;

TJOVDLDBFilterDataCacheReader::~TJOVDLDBFilterDataCacheReader() = default;

bool TJOVDLDBFilterDataCacheReader::IsConnected() const
{
    return FDB && FDB->Connected();
}

int TJOVDLDBFilterDataCacheReader::ConnectDB(const TJOVDLOptionen *AOptionen, const QString &AODBC)
{
    // The old catalogue object goes first, so a call without options also ends with no connection
    // instead of leaving the earlier one in use.
    FDB.reset();
    if (!AOptionen)
        return 3;
    FDB = std::make_unique<TJOVDLDB>(AOptionen);
    const int result = FDB->Connect(AOptionen->DBDriver(), AODBC);
    // A catalogue of another version is no source of values.
    if (result != 0)
        FDB->DisConnect();
    return result;
}

void TJOVDLDBFilterDataCacheReader::DisConnectDB()
{
    if (FDB)
        FDB->DisConnect();
}

bool TJOVDLDBFilterDataCacheReader::SelectImageKeywords(int AID, TJOVDLKeywordList *AKeywords)
{
    if (!IsConnected() || !AKeywords || AID <= 0)
        return false;
    return FDB->Keywords()->SelectKeywords4Image(AID, AKeywords);
}

bool TJOVDLDBFilterDataCacheReader::SelectImageOwner(int AID, QString &AOwner)
{
    AOwner.clear();
    if (!IsConnected())
        return false;
    AOwner = FDB->Image()->SelectOwner(AID);
    // An image without an owner name and an unknown image both answer false.
    return !AOwner.isEmpty();
}

bool TJOVDLDBFilterDataCacheReader::SelectImageKamera(int AID, QString &AManufakturer,
                                                      QString &AModel)
{
    // Cleared here only for the unconnected case; with a connection the image reader clears both
    // texts itself before it reads.
    if (!IsConnected()) {
        AManufakturer.clear();
        AModel.clear();
        return false;
    }
    return FDB->Image()->SelectKameraModell(AID, AManufakturer, AModel);
}

bool TJOVDLDBFilterDataCacheReader::SelectImageAverageLightness(int AID, int &ALightness)
{
    ALightness = -1;
    if (!IsConnected())
        return false;
    ALightness = FDB->Image()->SelectAverageLightness(AID);
    // 0 is a real lightness (true), -1 means there is no value (false).
    return ALightness >= 0;
}

bool TJOVDLDBFilterDataCacheReader::SelectImageSize(int AID, int &AWidth, int &AHeight)
{
    if (!IsConnected()) {
        AWidth = 0;
        AHeight = 0;
        return false;
    }
    return FDB->Image()->SelectImageSize(AID, AWidth, AHeight);
}
