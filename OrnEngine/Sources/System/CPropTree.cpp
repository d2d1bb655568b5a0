#include "System/CPropTree.h"

#include "System/CEnum.h"
#include "System/CEnumLibrary.h"
#include "System/CPropTreeLibrary.h"
#include "System/NumberText.h"
#include "System/cTokenFile.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

thread_local std::string s_LastError;

bool IsMark(Orn::cTokenFile& file, const char* mark)
{
    return !file.IsQuoted() && !file.IsEOF() && std::strcmp(file.ReadToken().GetText(), mark) == 0;
}

bool IsSeparatorToken(Orn::cTokenFile& file)
{
    const Orn::tString<char>& token = file.ReadToken();
    return !file.IsQuoted() && token.GetLength() == 1 &&
           (std::strchr(CPropTree::kSeparators, token[0]) != nullptr || token[0] == ';');
}

// Numbers of a "( … )" or "[ … ]" list up to the closing mark.
bool ReadNumbers(Orn::cTokenFile& file, const char* close, std::vector<float>& numbers)
{
    while (!IsMark(file, close)) {
        float f = 0.0f;
        if (file.IsEOF() || file.IsQuoted() ||
            !Orn::ParseFloatC(file.ReadToken().GetText(), f, true))
            return false;
        numbers.push_back(f);
        file.accept();
    }
    file.accept();
    return true;
}

} // namespace

CPropTree::CPropTree(CPropValue* parent) : m_Parent(parent) {}

CPropTree::~CPropTree() = default;

const char* CPropTree::GetLastError()
{
    return s_LastError.c_str();
}

CPropValue* CPropTree::finditem(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (const Hash::Item* item = m_Values.finditem(name))
        return item->m_Value;
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr)
        return nullptr;
    const std::string head(name, static_cast<size_t>(dot - name));
    const Hash::Item* item = m_Values.finditem(head.c_str());
    if (item == nullptr || item->m_Value->GetTree() == nullptr)
        return nullptr;
    return item->m_Value->GetTree()->finditem(dot + 1);
}

CPropTree* CPropTree::GetByPlatform(const char* name) const
{
    const CPropValue* value = finditem(name);
    return value ? value->GetTree() : nullptr;
}

CPropValue* CPropTree::AddValue(const char* name, CPropValue* value)
{
    if (name == nullptr || value == nullptr) {
        delete value;
        return nullptr;
    }
    m_Values.Add(name, value);
    return value;
}

CPropValue* CPropTree::AddInt(const char* name, int value)
{
    CPropValue* v = new CPropValue;
    v->Set(value);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddFloat(const char* name, float value)
{
    CPropValue* v = new CPropValue;
    v->Set(value);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddBool(const char* name, bool value)
{
    CPropValue* v = new CPropValue;
    v->Set(value);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddString(const char* name, const char* text)
{
    CPropValue* v = new CPropValue;
    v->Set(text);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddVector(const char* name, float x, float y, float z)
{
    CPropValue* v = new CPropValue;
    v->SetVector(x, y, z);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddMatrix(const char* name, const float (&m)[16])
{
    CPropValue* v = new CPropValue;
    v->SetMatrix(m);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddMatrix(const char* name, Orn::cMatrix4x4 m)
{
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r * 4 + c] = m.m[r][c];
    return AddMatrix(name, rows);
}

CPropValue* CPropTree::AddFloatArray(const char* name, const float* values, int count)
{
    CPropValue* v = new CPropValue;
    v->SetFloatArray(values, count);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddEnum(const char* name, CEnum* owner, int value)
{
    CPropValue* v = new CPropValue;
    v->SetEnum(owner, value);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddReference(const char* name, const char* path, void* object,
                                    PropReferenceType kind)
{
    CPropValue* v = new CPropValue;
    v->SetReference(path, object, kind);
    return AddValue(name, v);
}

CPropValue* CPropTree::AddTree(const char* name, CPropTree* tree)
{
    CPropValue* v = new CPropValue;
    v->SetTree(tree);
    return AddValue(name, v);
}

bool CPropTree::Remove(const char* name)
{
    return name != nullptr && m_Values.Remove(name);
}

CPropTree* CPropTree::Clone() const
{
    CPropTree* copy = new CPropTree(nullptr);
    m_Values.ForEach([copy](const Orn::tString<char>& name, CPropValue* value) {
        copy->AddValue(name.GetText(), value->Clone());
    });
    return copy;
}

void CPropTree::Merge(const CPropTree* other, bool keepExisting)
{
    if (other == nullptr || other == this)
        return;
    other->m_Values.ForEach([this, keepExisting](const Orn::tString<char>& name, CPropValue* theirs) {
        const Hash::Item* item = m_Values.finditem(name.GetText());
        if (item == nullptr) {
            AddValue(name.GetText(), theirs->Clone());
        } else if (item->m_Value->GetTree() && theirs->GetTree()) {
            item->m_Value->GetTree()->Merge(theirs->GetTree(), keepExisting);
        } else if (!keepExisting) {
            AddValue(name.GetText(), theirs->Clone());
        }
    });
}

void CPropTree::UpdateFromFile(const CPropTree* other)
{
    if (other == nullptr || other == this)
        return;
    other->m_Values.ForEach([this](const Orn::tString<char>& name, CPropValue* theirs) {
        const Hash::Item* item = m_Values.finditem(name.GetText());
        if (item == nullptr)
            return;
        if (item->m_Value->GetTree() && theirs->GetTree())
            item->m_Value->GetTree()->UpdateFromFile(theirs->GetTree());
        else
            AddValue(name.GetText(), theirs->Clone());
    });
}

bool CPropTree::Fail(Orn::cTokenFile& file, const char* what)
{
    const int line = file.GetLine();
    s_LastError = "line " + std::to_string(line) + ": " + what;
    if (!file.IsEOF())
        s_LastError += std::string(" near '") + file.ReadToken().GetText() + "'";
    return false;
}

bool CPropTree::ReadValue(Orn::cTokenFile& file, CPropValue& value)
{
    if (file.IsEOF())
        return Fail(file, "value expected");
    const std::string token = file.ReadToken().GetText();
    if (file.IsQuoted()) {
        value.Set(token.c_str());
        file.accept();
        return true;
    }
    if (token == "(" || token == "[") {
        file.accept();
        std::vector<float> numbers;
        if (!ReadNumbers(file, token == "(" ? ")" : "]", numbers))
            return Fail(file, "number list malformed");
        if (token == "[") {
            value.SetFloatArray(numbers.data(), static_cast<int>(numbers.size()));
        } else if (numbers.size() == 3) {
            value.SetVector(numbers[0], numbers[1], numbers[2]);
        } else if (numbers.size() == 16) {
            float m[16];
            for (int i = 0; i < 16; ++i)
                m[i] = numbers[static_cast<size_t>(i)];
            value.SetMatrix(m);
        } else {
            return Fail(file, "a vector takes 3 numbers and a matrix 16");
        }
        return true;
    }
    if (token == "#") {
        file.accept();
        const std::string name = file.ReadToken().GetText();
        const size_t dot = name.rfind('.');
        CEnum* owner = nullptr;
        int number = 0;
        if (!file.IsEOF() && dot != std::string::npos && EnumLibrary != nullptr)
            owner = EnumLibrary->Get(name.substr(0, dot).c_str());
        if (owner == nullptr || !owner->Find(name.c_str() + dot + 1, number))
            return Fail(file, "unknown enumerator");
        value.SetEnum(owner, number);
        file.accept();
        return true;
    }
    if (token == "@") {
        file.accept();
        if (file.IsEOF() || IsSeparatorToken(file))
            return Fail(file, "reference path expected");
        value.SetReference(file.ReadToken().GetText(), nullptr, 0);
        file.accept();
        return true;
    }
    if (IsSeparatorToken(file))
        return Fail(file, "value expected");
    int asInt = 0;
    double asDouble = 0.0;
    if (Orn::ParseIntC(token.c_str(), asInt, true) && Orn::ParseDoubleC(token.c_str(), asDouble, true) &&
        asDouble >= INT_MIN && asDouble <= INT_MAX) {
        value.Set(asInt);
    } else if (float f = 0.0f; Orn::ParseFloatC(token.c_str(), f, true)) {
        value.Set(f);
    } else if (Orn::tString<char>(token.c_str()) == "true" && token.size() == 4) {
        value.Set(true);
    } else if (Orn::tString<char>(token.c_str()) == "false" && token.size() == 5) {
        value.Set(false);
    } else {
        value.Set(token.c_str());
    }
    file.accept();
    return true;
}

bool CPropTree::StartChild(Orn::cTokenFile& file, CPropTree& child, bool resolve,
                           CPropTreeLibrary* library)
{
    if (IsMark(file, ":")) {
        file.accept();
        if (file.IsEOF() || IsSeparatorToken(file))
            return Fail(file, "template name expected");
        const std::string name = file.ReadToken().GetText();
        if (resolve) {
            CPropTreeLibrary* lib = library ? library : PropTreeLibrary;
            const CPropTree* base = lib ? lib->Get(name.c_str()) : nullptr;
            if (base == nullptr)
                return Fail(file, "unknown template");
            child.Merge(base, false);
        }
        file.accept();
    }
    if (!IsMark(file, "{"))
        return Fail(file, "'{' expected");
    file.accept();
    return true;
}

bool CPropTree::ReadEntries(Orn::cTokenFile& file, CPropTree& into, bool resolve,
                            CPropTreeLibrary* library, int depth)
{
    if (depth > kMaxDepth)
        return Fail(file, "blocks nest too deep");
    for (;;) {
        file.ReadToken();
        if (file.IsEOF())
            return Fail(file, "'}' missing at the end");
        if (IsMark(file, "}")) {
            file.accept();
            return true;
        }
        if (IsMark(file, ";")) {
            file.accept();
            continue;
        }
        if (IsSeparatorToken(file))
            return Fail(file, "name expected");
        const std::string name = file.ReadToken().GetText();
        file.accept();
        bool assign = false;
        if (IsMark(file, "=")) {
            assign = true;
            file.accept();
        }
        if (IsMark(file, "{") || IsMark(file, ":")) {
            auto child = std::make_unique<CPropTree>();
            if (!StartChild(file, *child, resolve, library) ||
                !ReadEntries(file, *child, resolve, library, depth + 1))
                return false;
            into.AddTree(name.c_str(), child.release());
            continue;
        }
        if (!assign)
            return Fail(file, "'=' or '{' expected");
        auto value = std::make_unique<CPropValue>();
        if (!ReadValue(file, *value))
            return false;
        into.AddValue(name.c_str(), value.release());
        if (IsMark(file, ";"))
            file.accept();
    }
}

bool CPropTree::Load(Orn::cTokenFile* file, bool resolve, CPropTreeLibrary* library)
{
    s_LastError.clear();
    if (file == nullptr)
        return false;
    if (!IsMark(*file, "{"))
        return Fail(*file, "'{' expected");
    file->accept();
    CPropTree read;
    if (!ReadEntries(*file, read, resolve, library, 1))
        return false;
    read.m_Values.ForEach([this](const Orn::tString<char>& name, CPropValue* value) {
        AddValue(name.GetText(), value->Clone());
    });
    return true;
}

bool CPropTree::LoadText(const char* text, bool resolve, CPropTreeLibrary* library)
{
    Orn::cTokenFile file;
    file.OpenText(text, text ? std::strlen(text) : 0, kSeparators);
    return Load(&file, resolve, library);
}
