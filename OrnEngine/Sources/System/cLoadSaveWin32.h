#pragma once

#include "System/cLoadSave.h"

#include <string>

// The save-slot layer over files: sub-slot n of a slot is the file "<hex>.<n>" in the folder
// "Save" of the user's data folder, <hex> being the slot name's UTF-8 bytes in lower-case
// hexadecimal (so no player text ever forms a path). Files are replaced atomically: a
// temporary file beside the target is written, flushed and renamed over it, so a crash or a
// full disk leaves the previous save whole.
namespace Orn {

class cLoadSaveWin32 : public cLoadSave {
public:
    // Files go to `saveFolder`; empty: "Save" in the user's data folder.
    explicit cLoadSaveWin32(const std::string& saveFolder = std::string());
    ~cLoadSaveWin32() override;

    const std::string& GetSaveFolder() const { return m_Folder; }

    bool IsSlotUsedImpl(const tString<char>& name, int subSlot) override;
    bool CanCreateSlotImpl(const tString<char>& name) override;

protected:
    bool ReadSubSlot(const tString<char>& name, int subSlot, std::vector<uint8_t>& bytes) override;
    bool WriteSubSlot(const tString<char>& name, int subSlot, const std::vector<uint8_t>& bytes) override;
    bool CreateSlotStorage(const tString<char>& name) override;
    bool CheckStorage() override;

private:
    std::string PathOf(const tString<char>& name, int subSlot) const;
    bool MakeFolder() const;

    std::string m_Folder;
};

} // namespace Orn
