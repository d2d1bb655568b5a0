#pragma once
// The server's scene list and its choice of scene and weather, as its clients learn them: one
// name per scene to a joining client, the chosen index with the content it needs at every
// settings commit, a client's request for the list again, and the weather. All guaranteed;
// texts are an 8-bit length and the characters.

#include "MMultiMsg.h"

#include "System/OrnString.h"

#include <cstdint>

// 8: one scene of the list: index (signed 10 bits), name, display name.
class MSceneNameMsg : public MGuaranteedMsg
{
public:
    MSceneNameMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    int32_t mIndex = 0;
    Orn::tString<char> mName;
    Orn::tString<char> mDisplayName;
};

// 9: the chosen scene: index (8 bits), name, content mask (low half first).
class MSceneIdxMsg : public MGuaranteedMsg
{
public:
    MSceneIdxMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mIndex = 0;
    Orn::tString<char> mName;
    uint64_t mContentMask = 0;
};

// 10: a client asks for the whole list again.
class MSceneNamesRefreshMsg : public MGuaranteedMsg
{
public:
    MSceneNamesRefreshMsg();
};

// 24: the weather: its id text and the scene's weather-set number (signed 32 bits).
class MSubSceneMsg : public MGuaranteedMsg
{
public:
    MSubSceneMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    Orn::tString<char> mId;
    int32_t mWeatherSet = 0;
};

void RegisterSceneChoiceMsgs();
