// Reads arbitrary bytes as a registry file, as CRegistry::ReadRegistry does: the text is taken
// as UTF-8, parsed into the XML tree, and the children of its "registry" element become keys and
// values. The tree is then written back in the file's form; that text must parse, and reading it
// must give a tree that writes the same text again (a registry the game wrote itself always
// reads back). The XML tree's queries and visits run over the raw document too.

#include "classlib/Registry/CCFXMLTree.h"
#include "classlib/Registry/CRegistry.h"
#include "classlib/Registry/CRegistryKey.h"
#include "classlib/Text/CString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The registry file's own reading steps over a document.
std::unique_ptr<CRegistryKey> ReadTree(CCFXMLTree& document)
{
    auto root = std::make_unique<CRegistryKey>(nullptr, CString(kRootKeyName));
    CCFXMLTree top = document.GetChildElement(CString(kRootKeyName));
    top.ProcessTree(&CRegistry::ParseTree, false, root.get());
    return root;
}

std::string Write(CRegistryKey* root)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    CRegistry::WriteRegistryKey(text, root, 0, true);
    return text;
}

// Every node: its text, its name and type attributes, and a query for itself by name and by
// attribute, as the registry and the game's configuration readers ask.
void VisitNode(CCFXMLTree& node, uint32_t depth, void* data)
{
    auto* parent = static_cast<CCFXMLTree*>(data);
    Check(depth >= 1 && depth <= CCFXMLTree::kMaxDepth + 2);
    const CString name = node.GetData();
    (void)node.GetElementEnclosedText(true);
    const CString id = node.GetElementAttribute(CString("name"));
    if (node.GetType() == kCFXMLNodeTypeElement && depth == 1 && parent != nullptr) {
        const CCFXMLTree found = parent->GetChildElement(name);
        Check(found.IsValid() && found.GetType() == kCFXMLNodeTypeElement);
        const CCFXMLTree byAttribute = parent->GetChildElement(name + CString("[@name='") + id + CString("']"));
        (void)byAttribute.GetData();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The raw bytes, as the XML tree takes a buffer.
    CCFXMLTree raw;
    if (raw.ParseTree(data, uint32_t(size)) == noErr) {
        Check(raw.IsValid());
        raw.ProcessTree(&VisitNode, false, &raw);
        raw.ProcessTree(&VisitNode, true, nullptr);
    }

    // The registry file: read as UTF-8 text first.
    const CString text(reinterpret_cast<const char*>(data), long(size), kCFStringEncodingUTF8);
    CCFXMLTree document;
    if (document.ParseTree(text) != noErr)
        return 0;
    std::unique_ptr<CRegistryKey> root = ReadTree(document);
    const std::string first = Write(root.get());

    CCFXMLTree again;
    Check(again.ParseTree(reinterpret_cast<const unsigned char*>(first.data()), uint32_t(first.size())) == noErr);
    std::unique_ptr<CRegistryKey> reread = ReadTree(again);
    Check(reread->GetSubKeyCount() == root->GetSubKeyCount() && reread->GetValueCount() == root->GetValueCount());
    Check(Write(reread.get()) == first);

    // Paths as the Windows layer opens keys.
    if (root->GetSubKeyCount() > 0) {
        CRegistryKey* sub = root->GetSubKeyByIndex(0);
        Check(sub != nullptr);
        if (sub->GetName().Find(CString("\\")) < 0)
            Check(root->FindSubKey(sub->GetName(), '\\') != nullptr);
        (void)root->FindSubKey(sub->GetName() + CString("\\") + sub->GetName(), '\\');
    }
    return 0;
}
