#pragma once

#include "System/DirectSaveInterface.h"

#include <string>

// A DirectSaveInterface into a file. The text is gathered and written when the writer is
// closed (or destroyed): atomically, through a temporary file renamed over the target, so an
// interrupted write never leaves a cut file.
class FileSaveInterface : public DirectSaveInterface {
public:
    explicit FileSaveInterface(const std::string& path);
    ~FileSaveInterface() override;

    // Writes the file; false when it could not be stored (the old file is kept).
    bool Close();
    bool IsClosed() const { return m_Closed; }

protected:
    void Emit(const std::string& text) override;

    std::string m_Text;

private:
    std::string m_Path;
    bool m_Closed = false;
};
