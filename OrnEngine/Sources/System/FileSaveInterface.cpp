#include "System/FileSaveInterface.h"

#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"

FileSaveInterface::FileSaveInterface(const std::string& path) : m_Path(path) {}

FileSaveInterface::~FileSaveInterface()
{
    Close();
}

void FileSaveInterface::Emit(const std::string& text)
{
    if (!m_Closed)
        m_Text += text;
}

bool FileSaveInterface::Close()
{
    if (m_Closed)
        return !m_Error;
    m_Closed = true;
    CFile target(CString(m_Path.c_str()), kCFURLPOSIXPathStyle);
    if (m_Path.empty() || CFileUtilities::WriteDataAtomically(target, m_Text.data(), m_Text.size()) != noErr)
        m_Error = true;
    return !m_Error;
}
