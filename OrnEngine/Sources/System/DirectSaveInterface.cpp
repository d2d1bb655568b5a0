#include "System/DirectSaveInterface.h"

#include "System/NumberText.h"
#include "System/cLoadSave.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool IsIdentifier(const char* name)
{
    static const char* const kKeywords[] = {
        "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
        "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
    };
    if (name == nullptr || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (const char* p = name; *p; ++p)
        if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            return false;
    for (const char* keyword : kKeywords)
        if (std::strcmp(name, keyword) == 0)
            return false;
    return true;
}

} // namespace

DirectSaveInterface::DirectSaveInterface(std::string* sink) : m_Sink(sink) {}

DirectSaveInterface::~DirectSaveInterface() = default;

std::string DirectSaveInterface::Quote(const char* text, size_t length)
{
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 32 || c == 127) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\%03u", c);
                out += escaped;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out += "\"";
    return out;
}

void DirectSaveInterface::Emit(const std::string& text)
{
    if (m_Sink) {
        *m_Sink += text;
        return;
    }
    Orn::cLoadSave* layer = Orn::cLoadSave::s_InstanceDirect;
    if (layer == nullptr || !layer->AppendText(text.data(), text.size()))
        m_Error = true;
}

bool DirectSaveInterface::KeyText(const ScriptKey& key, std::string& out)
{
    if (m_Depth == 0) {
        if (key.m_Type != ScriptKey::KEY_STRING || !IsIdentifier(key.m_Str.GetText())) {
            m_Error = true;
            return false;
        }
        out = std::string(key.m_Str.GetText()) + " = ";
        return true;
    }
    switch (key.m_Type) {
    case ScriptKey::KEY_INT:
        out = "[" + std::to_string(key.m_Int) + "] = ";
        break;
    case ScriptKey::KEY_FLOAT:
        out = "[" + Orn::FormatFloatC("%.9g", key.m_Float) + "] = ";
        break;
    default:
        out = "[" + Quote(key.m_Str.GetText(), key.m_Str.GetLength()) + "] = ";
        break;
    }
    return true;
}

std::string DirectSaveInterface::ValueText(const ScriptValue& value) const
{
    switch (value.m_Type) {
    case SCRIPT_STRING:
        return Quote(value.m_Str.GetText(), value.m_Str.GetLength());
    case SCRIPT_INT:
    case SCRIPT_ENTITY:
        return std::to_string(value.m_Int);
    case SCRIPT_BOOL:
        return value.m_Int ? "true" : "false";
    case SCRIPT_FLOAT:
    case SCRIPT_NUMBER:
        return Orn::FormatFloatC(m_FloatFormat, value.m_Floats[0]);
    case SCRIPT_ANY:
        return "nil";
    default: {
        std::string list = "{";
        for (int i = 0; i < value.FloatCount(); ++i)
            list += (i ? ", " : "") + Orn::FormatFloatC(m_FloatFormat, value.m_Floats[i]);
        return list + "}";
    }
    }
}

std::string DirectSaveInterface::Line(const std::string& body) const
{
    return std::string(static_cast<size_t>(m_Depth), '\t') + body;
}

void DirectSaveInterface::PushTable(const ScriptKey& key)
{
    std::string keyText;
    if (!KeyText(key, keyText))
        keyText = m_Depth == 0 ? "_ = " : "";  // keeps the text well formed
    Emit(Line(keyText + "{\n"));
    ++m_Depth;
}

void DirectSaveInterface::ExitTable()
{
    if (m_Depth == 0) {
        m_Error = true;
        return;
    }
    --m_Depth;
    Emit(Line(m_Depth == 0 ? "}\n" : "},\n"));
}

void DirectSaveInterface::SaveValue(const ScriptKey& key, const ScriptValue& value)
{
    std::string keyText;
    if (!KeyText(key, keyText))
        return;
    Emit(Line(keyText + ValueText(value) + (m_Depth == 0 ? "\n" : ",\n")));
}
