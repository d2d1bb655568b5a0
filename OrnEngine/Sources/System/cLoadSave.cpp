#include "System/cLoadSave.h"

#include <zlib.h>

#include <cstring>

namespace Orn {

namespace {

cLoadSave::TextRunner s_TextRunner = nullptr;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Mask(uint8_t* bytes, size_t size)
{
    const size_t n = size < sizeof cLoadSave::kSliceMask ? size : sizeof cLoadSave::kSliceMask;
    for (size_t i = 0; i < n; ++i)
        bytes[i] ^= cLoadSave::kSliceMask[i];
}

} // namespace

cLoadSave::cLoadSave() = default;
cLoadSave::~cLoadSave() = default;

void cLoadSave::SetTextRunner(TextRunner runner)
{
    s_TextRunner = runner;
}

void cLoadSave::EncodeSlices(const char* text, size_t length, std::vector<uint8_t>& out)
{
    out.clear();
    size_t pos = 0;
    for (;;) {
        const size_t take = length - pos < kSliceSize ? length - pos : kSliceSize;
        uLongf packedSize = compressBound(static_cast<uLong>(take));
        std::vector<uint8_t> packed(packedSize);
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text + pos),
                  static_cast<uLong>(take), Z_DEFAULT_COMPRESSION);
        packed.resize(packedSize);
        Mask(packed.data(), packed.size());
        PutU32(out, static_cast<uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
        pos += take;
        if (take < kSliceSize)
            break;  // the short (possibly empty) last slice
    }
}

bool cLoadSave::DecodeSlices(const uint8_t* data, size_t size, std::string& text)
{
    text.clear();
    std::string result;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> slice(kSliceSize);
    size_t pos = 0;
    bool ended = false;
    while (pos < size) {
        if (ended || size - pos < 4)
            return false;
        const uint32_t packedSize = static_cast<uint32_t>(data[pos]) |
                                    (static_cast<uint32_t>(data[pos + 1]) << 8) |
                                    (static_cast<uint32_t>(data[pos + 2]) << 16) |
                                    (static_cast<uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        if (packedSize == 0 || packedSize > size - pos)
            return false;
        packed.assign(data + pos, data + pos + packedSize);
        pos += packedSize;
        Mask(packed.data(), packed.size());
        // Inflate into one slice's room: a slice of more than 64 KiB does not fit and fails.
        uLongf sliceSize = static_cast<uLongf>(kSliceSize);
        if (uncompress(slice.data(), &sliceSize, packed.data(), packedSize) != Z_OK)
            return false;
        if (result.size() + sliceSize > kMaxTextSize)
            return false;
        result.append(reinterpret_cast<const char*>(slice.data()), sliceSize);
        ended = sliceSize < kSliceSize;
    }
    if (!ended)
        return false;  // no slices, or cut after a full slice
    text.swap(result);
    return true;
}

bool cLoadSave::IsValidSlotName(const tString<char>& name)
{
    return name.GetLength() > 0 && name.GetLength() <= kMaxSlotNameBytes &&
           std::strlen(name.GetText()) == name.GetLength();
}

std::string cLoadSave::SlotFileName(const tString<char>& name, int subSlot)
{
    static const char kHex[] = "0123456789abcdef";
    std::string file;
    for (uint32_t i = 0; i < name.GetLength(); ++i) {
        const uint8_t c = static_cast<uint8_t>(name.GetText()[i]);
        file.push_back(kHex[c >> 4]);
        file.push_back(kHex[c & 15]);
    }
    file.push_back('.');
    file += std::to_string(subSlot);
    return file;
}

void cLoadSave::ClearMessage()
{
    m_Message = "";
    m_MessageButtons = false;
}

bool cLoadSave::AppendText(const char* text, size_t length)
{
    if (m_State != STATE_WRITING || m_Operation != OP_WRITE)
        return false;
    if (m_WriteBuffer.size() + length > kMaxTextSize) {
        m_Error = true;
        return false;
    }
    m_WriteBuffer.append(text, length);
    return true;
}

void cLoadSave::CreateNewSlot(const tString<char>& name)
{
    m_Operation = OP_CREATE;
    m_SlotName = name;
    m_SubSlot = 0;
    m_State = STATE_OK;
}

void cLoadSave::LoadSlot(const tString<char>& name, int subSlot)
{
    m_Operation = OP_LOAD;
    m_SlotName = name;
    m_SubSlot = subSlot;
    m_State = STATE_OK;
}

void cLoadSave::OpenWriteSlot(const tString<char>& name, int subSlot)
{
    m_Operation = OP_WRITE;
    m_SlotName = name;
    m_SubSlot = subSlot;
    m_State = STATE_OK;
    m_Error = false;
    m_WriteBuffer.clear();
}

void cLoadSave::Finish(eState state, const char* message)
{
    m_Operation = OP_NONE;
    m_State = state;
    m_Error = state == STATE_FAILED;
    if (message) {
        m_Message = message;
        m_MessageButtons = false;
    }
    if (state == STATE_OK && m_LastSlotEnabled)
        m_LastUsedSlot = m_SlotName;
}

void cLoadSave::DoProtocol()
{
    switch (m_Operation) {
    case OP_CREATE:
        StepCreate();
        break;
    case OP_LOAD:
        StepLoad();
        break;
    case OP_WRITE:
        StepWrite();
        break;
    case OP_NONE:
        break;
    }
}

void cLoadSave::StepCreate()
{
    if (!IsValidSlotName(m_SlotName) || !CanCreateSlotImpl(m_SlotName) ||
        !CreateSlotStorage(m_SlotName)) {
        Finish(STATE_FAILED, "globals.savefailed");
        return;
    }
    Finish(STATE_OK, nullptr);
}

void cLoadSave::StepLoad()
{
    std::vector<uint8_t> bytes;
    std::string text;
    if (!IsValidSlotName(m_SlotName) || m_SubSlot < 0 || m_SubSlot >= SUBSLOT_COUNT ||
        !ReadSubSlot(m_SlotName, m_SubSlot, bytes) ||
        !DecodeSlices(bytes.data(), bytes.size(), text) ||
        (s_TextRunner && !s_TextRunner(text.data(), text.size()))) {
        Finish(STATE_FAILED, "globals.loadfailed");
        return;
    }
    m_LoadedText.swap(text);
    Finish(STATE_OK, nullptr);
}

void cLoadSave::StepWrite()
{
    if (m_State != STATE_WRITING) {
        if (!IsValidSlotName(m_SlotName) || m_SubSlot < 0 || m_SubSlot >= SUBSLOT_COUNT) {
            Finish(STATE_FAILED, "globals.savefailed");
            return;
        }
        m_Message = "globals.saving_pc";
        m_MessageButtons = false;
        m_WriteBuffer.clear();
        m_State = STATE_WRITING;
        return;
    }
    std::vector<uint8_t> bytes;
    EncodeSlices(m_WriteBuffer.data(), m_WriteBuffer.size(), bytes);
    const bool stored = !m_Error && WriteSubSlot(m_SlotName, m_SubSlot, bytes);
    m_WriteBuffer.clear();
    Finish(stored ? STATE_OK : STATE_FAILED, stored ? nullptr : "globals.savefailed");
}

bool cLoadSave::CheckAvailabilitySilent()
{
    m_Available = CheckStorage();
    return m_Available;
}

tString<char> cLoadSave::GetLastUsedSlotImpl() const
{
    return m_LastSlotEnabled ? m_LastUsedSlot : tString<char>();
}

} // namespace Orn
