#pragma once

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The save-slot layer: named slots, each with sub-slots (0 options, 1 player profile,
// 2 checkpoints) holding Lua-table text.
//
// Stored form of one sub-slot: the text cut into slices of 64 KiB; each slice is
// zlib-compressed and written as a u32 little-endian length (the count of compressed bytes
// that follow, not counting the length itself) and the compressed bytes, of which the first
// six (fewer when the slice is shorter) are XOR-ed with kSliceMask. The last slice always
// holds fewer than 64 KiB of text: a text whose length is a multiple of 64 KiB (the empty
// text too) ends with an empty slice, so a file cut at a slice boundary is seen as truncated.
// Reading refuses a slice that is cut, does not inflate, inflates to more than 64 KiB, or is
// short while not the last, and a text above kMaxTextSize.
//
// Operations run as a protocol: CreateNewSlot, LoadSlot or OpenWriteSlot start one, each
// DoProtocol call runs a step, and the state tells the outcome (0 done, 1 failed, 2 the write
// buffer is open and waits for text). A write runs in two steps: the first shows
// "globals.saving_pc" and opens the write buffer (state 2); after the writer has appended its
// text, the second compresses and stores it ("globals.savefailed" on failure). A load
// decodes the sub-slot and hands the text to the text runner, which runs it in a fresh
// data-only script state ("globals.loadfailed" on failure); a failed load changes nothing.

namespace Orn {

class cLua;

class cLoadSave : public tSingletonDirect<cLoadSave> {
public:
    enum eState : int { STATE_OK = 0, STATE_FAILED = 1, STATE_WRITING = 2 };
    enum eSubSlot : int { SUBSLOT_OPTIONS = 0, SUBSLOT_PROFILE = 1, SUBSLOT_CHECKPOINTS = 2, SUBSLOT_COUNT = 3 };
    enum eOperation : int { OP_NONE, OP_CREATE, OP_LOAD, OP_WRITE };

    static constexpr size_t kSliceSize = 65536;
    static constexpr uint8_t kSliceMask[6] = {0x5A, 0xC3, 0x17, 0xE8, 0x3D, 0x96};
    static constexpr size_t kMaxTextSize = size_t(32) << 20;
    static constexpr size_t kMaxSlotNameBytes = 100;

    cLoadSave();
    ~cLoadSave() override;

    // Starting operations (each replaces a pending one).
    void CreateNewSlot(const tString<char>& name);
    void LoadSlot(const tString<char>& name, int subSlot);
    void OpenWriteSlot(const tString<char>& name, int subSlot);
    // Runs one step of the pending operation.
    void DoProtocol();
    bool IsProtocolPending() const { return m_Operation != OP_NONE; }
    eOperation GetOperation() const { return m_Operation; }
    int GetProtocolState() const { return m_State; }

    // The message the last step asks to show (a text id), empty when none.
    const tString<char>& GetMessage() const { return m_Message; }
    bool MessageHasButtons() const { return m_MessageButtons; }
    void ClearMessage();

    // The write buffer, open in state 2.
    bool AppendText(const char* text, size_t length);
    const std::string& GetWriteBuffer() const { return m_WriteBuffer; }
    // The text of the last successful load.
    const std::string& GetLoadedText() const { return m_LoadedText; }

    // The save layer's script state, in which loaded text runs (owned by whoever sets it).
    cLua* GetLua() const { return m_Lua; }
    void SetLua(cLua* lua) { m_Lua = lua; }
    // Runs loaded text; returns false when the text is refused or fails.
    using TextRunner = bool (*)(const char* text, size_t length);
    static void SetTextRunner(TextRunner runner);

    // Storage queries.
    bool CheckAvailabilitySilent();
    bool IsAvailable() const { return m_Available; }
    bool HasError() const { return m_Error; }
    virtual bool IsSlotUsedImpl(const tString<char>& name, int subSlot) = 0;
    virtual bool CanCreateSlotImpl(const tString<char>& name) = 0;
    tString<char> GetLastUsedSlotImpl() const;
    void SetLastSlotEnabled(bool on) { m_LastSlotEnabled = on; }
    bool IsLastSlotEnabled() const { return m_LastSlotEnabled; }

    // Slice codec.
    static void EncodeSlices(const char* text, size_t length, std::vector<uint8_t>& out);
    static bool DecodeSlices(const uint8_t* data, size_t size, std::string& text);
    // A slot name is 1 to kMaxSlotNameBytes bytes without NUL; it only ever reaches the file
    // system as hexadecimal digits.
    static bool IsValidSlotName(const tString<char>& name);
    static std::string SlotFileName(const tString<char>& name, int subSlot);

protected:
    // Platform storage of one sub-slot's stored bytes.
    virtual bool ReadSubSlot(const tString<char>& name, int subSlot, std::vector<uint8_t>& bytes) = 0;
    virtual bool WriteSubSlot(const tString<char>& name, int subSlot, const std::vector<uint8_t>& bytes) = 0;
    virtual bool CreateSlotStorage(const tString<char>& name) = 0;
    virtual bool CheckStorage() = 0;

private:
    void Finish(eState state, const char* message);
    void StepCreate();
    void StepLoad();
    void StepWrite();

    eOperation m_Operation = OP_NONE;
    eState m_State = STATE_OK;
    tString<char> m_SlotName;
    int m_SubSlot = 0;
    tString<char> m_Message;
    bool m_MessageButtons = false;
    std::string m_WriteBuffer;
    std::string m_LoadedText;
    cLua* m_Lua = nullptr;
    bool m_Available = false;
    bool m_Error = false;
    bool m_LastSlotEnabled = true;
    tString<char> m_LastUsedSlot;
};

} // namespace Orn
