#pragma once
// One parsed XML document, or one node of it with everything below: element names,
// attributes, text and CDATA children in document order, whitespace-only text dropped.
// Copies share the parsed nodes. Parsing is done by expat.
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <memory>

class CFile;
struct CXMLNode;

enum : uint32_t {
  kCFXMLNodeTypeDocument = 1,
  kCFXMLNodeTypeElement = 2,
  kCFXMLNodeTypeProcessingInstruction = 4,
  kCFXMLNodeTypeComment = 5,
  kCFXMLNodeTypeText = 6,
  kCFXMLNodeTypeCDATASection = 7,
};

class CCFXMLTree {
 public:
  using Callback = void (*)(CCFXMLTree& node, uint32_t depth, void* data);

  CCFXMLTree() = default;
  CCFXMLTree(const CCFXMLTree& other) = default;
  CCFXMLTree& operator=(const CCFXMLTree& other);
  virtual ~CCFXMLTree() = default;

  bool IsValid() const { return mNode != nullptr; }
  // 0, or -50 when the bytes are no well-formed XML (the previous tree stays).
  OSErr ParseTree(const unsigned char* bytes, uint32_t count);
  OSErr ParseTree(const CString& text);
  OSErr ParseTree(CFile& file);

  uint32_t GetType() const;
  CString GetData() const;
  CString GetElementAttribute(const CString& name) const;
  CString GetElementEnclosedText(bool withCDATA) const;
  // Query: a name, optionally with an attribute test: name[@attribute='value'].
  CCFXMLTree GetChildElement(const CString& query) const;
  void ProcessTree(Callback callback, bool recursive, void* data);

  // Deepest element nesting accepted; deeper documents are refused as malformed.
  static constexpr uint32_t kMaxDepth = 256;

 private:
  void Visit(const CXMLNode& node, Callback callback, bool recursive, void* data, uint32_t depth);

  std::shared_ptr<CXMLNode> mDocument;  // keeps the whole parsed document alive
  const CXMLNode* mNode = nullptr;
};
