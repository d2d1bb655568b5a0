#pragma once

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/CHash.h"
#include "System/CPropValue.h"

#include <string>

namespace Orn {
class cTokenFile;
}
class CPropTreeLibrary;

// Tree of named, typed values (scene entries, root properties, library templates). Names
// compare without regard to case; the values are held in a 64-bucket hash and visited in the
// order they were added.
//
// Property-block text, read by Load from a token file opened with the separators
// CPropTree::kSeparators:
//
//   block  = "{" { entry } "}"
//   entry  = name "=" value [";"]
//          | name [":" template] block             a child tree
//          | name "=" [":" template] block         the same
//          | ";"
//   value  = integer               12  -3                  PROP_INT
//          | real                  1.5  2e3  -.5           PROP_FLOAT
//          | quoted text           "a b"                   PROP_STRING
//          | true | false                                  PROP_BOOL
//          | "(" 3 numbers ")"     ( 1 2 3 )               PROP_VECTOR
//          | "(" 16 numbers ")"                            PROP_MATRIX (row by row)
//          | "[" numbers "]"       [ 0.5 1 2 ]             PROP_FLOATARRAY
//          | "#" Enum.Value        # SoldierTypes.Rifle    PROP_ENUM (through EnumLibrary)
//          | "@" path              @ "ships/hull"          PROP_REFERENCE (kind 0, no object)
//          | any other word        harbour                 PROP_STRING
//
// Commas are blanks, "//" and "/* */" are comments. A later entry replaces an earlier one of
// the same name. A template names a tree of the library (the one given to Load, else the
// global PropTreeLibrary): the child starts as a copy of it and the block's entries replace or
// add to its values; when `resolve` is false template names are read and ignored. Blocks nest
// at most kMaxDepth deep. A malformed block fails, with the reason in GetLastError(), and
// changes nothing.
class CPropTree {
public:
    static constexpr const char* kSeparators = "{}=():[]#@";
    static constexpr int kMaxDepth = 64;
    using Hash = CHash<CPropValue*, 64u, true>;

    explicit CPropTree(CPropValue* parent = nullptr);
    virtual ~CPropTree();
    CPropTree(const CPropTree&) = delete;
    CPropTree& operator=(const CPropTree&) = delete;

    CPropValue* GetParent() const { return m_Parent; }
    void SetParent(CPropValue* parent) { m_Parent = parent; }

    // The value under a name, or under a dotted path through child trees
    // ("g_Terrain.ga_StaticShadowShotSize"); null when any part is missing.
    CPropValue* finditem(const char* name) const;
    // Lookup by plain name (one platform here).
    CPropValue* FindByPlatform(const char* name) const { return finditem(name); }
    CPropTree* GetByPlatform(const char* name) const;

    // Each adds or replaces the value under the name and returns it.
    CPropValue* AddInt(const char* name, int value);
    CPropValue* AddFloat(const char* name, float value);
    CPropValue* AddBool(const char* name, bool value);
    CPropValue* AddString(const char* name, const char* text);
    CPropValue* AddVector(const char* name, float x, float y, float z);
    CPropValue* AddVector(const char* name, const Orn::cVector3& v) { return AddVector(name, v.x, v.y, v.z); }
    CPropValue* AddMatrix(const char* name, const float (&m)[16]);
    CPropValue* AddMatrix(const char* name, Orn::cMatrix4x4 m);
    CPropValue* AddFloatArray(const char* name, const float* values, int count);
    CPropValue* AddEnum(const char* name, CEnum* owner, int value);
    CPropValue* AddReference(const char* name, const char* path, void* object, PropReferenceType kind);
    // Takes ownership of the tree.
    CPropValue* AddTree(const char* name, CPropTree* tree);
    // Takes ownership of the value.
    CPropValue* AddValue(const char* name, CPropValue* value);
    // Removes the named value (destroying it); false when absent.
    bool Remove(const char* name);
    void Clear() { m_Values.Clear(); }

    int GetCount() const { return m_Values.GetCount(); }
    // Visits the values in the order they were added: visit(const tString<char>&, CPropValue*).
    template <class F>
    void ForEach(F&& visit) const { m_Values.ForEach(visit); }

    // Deep copy, owned by the caller.
    CPropTree* Clone() const;
    // Adds copies of the other tree's values this one lacks and merges child trees; with
    // keepExisting false values present in both are overwritten by the other's.
    void Merge(const CPropTree* other, bool keepExisting);
    // Copies every value of the other tree whose name this tree also holds (child trees
    // recursively); other names are ignored.
    void UpdateFromFile(const CPropTree* other);
    // Reads one block (see above) at the token file's position into this tree.
    bool Load(Orn::cTokenFile* file, bool resolve, CPropTreeLibrary* library);
    // Reads one block from text.
    bool LoadText(const char* text, bool resolve, CPropTreeLibrary* library);

    static const char* GetLastError();

private:
    friend class CPropTreeLibrary;
    // Reads entries up to the closing "}" (the opening one already taken) into `into`.
    static bool ReadEntries(Orn::cTokenFile& file, CPropTree& into, bool resolve,
                            CPropTreeLibrary* library, int depth);
    static bool ReadValue(Orn::cTokenFile& file, CPropValue& value);
    static bool StartChild(Orn::cTokenFile& file, CPropTree& child, bool resolve,
                           CPropTreeLibrary* library);
    static bool Fail(Orn::cTokenFile& file, const char* what);

    CPropValue* m_Parent;
    Hash m_Values;
};
