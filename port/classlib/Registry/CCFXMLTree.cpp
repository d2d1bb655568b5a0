#include "classlib/Registry/CCFXMLTree.h"

#include "classlib/Files/CFileUtilities.h"

#include <expat.h>

#include <cstring>

#include <string>
#include <utility>
#include <vector>

struct CXMLNode {
  uint32_t type = kCFXMLNodeTypeDocument;
  CString data;  // element name, or text
  std::vector<std::pair<CString, CString>> attributes;
  std::vector<std::unique_ptr<CXMLNode>> children;
};

namespace {

struct ParseState {
  std::vector<CXMLNode*> stack;
  std::string text;  // pending character data, UTF-8
  bool inCDATA = false;
  bool tooDeep = false;
  XML_Parser parser = nullptr;
};

CString FromUTF8(const char* s, size_t n) { return CString(s, long(n), kCFStringEncodingUTF8); }

void FlushText(ParseState& st) {
  if (st.text.empty())
    return;
  const bool blank = st.text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (st.inCDATA || !blank) {
    auto node = std::make_unique<CXMLNode>();
    node->type = st.inCDATA ? kCFXMLNodeTypeCDATASection : kCFXMLNodeTypeText;
    node->data = FromUTF8(st.text.data(), st.text.size());
    st.stack.back()->children.push_back(std::move(node));
  }
  st.text.clear();
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto& st = *static_cast<ParseState*>(user);
  FlushText(st);
  if (st.stack.size() > CCFXMLTree::kMaxDepth) {
    st.tooDeep = true;
    XML_StopParser(st.parser, XML_FALSE);
    return;
  }
  auto node = std::make_unique<CXMLNode>();
  node->type = kCFXMLNodeTypeElement;
  node->data = FromUTF8(name, std::strlen(name));
  for (const XML_Char** a = attributes; a && a[0]; a += 2)
    node->attributes.emplace_back(FromUTF8(a[0], std::strlen(a[0])), FromUTF8(a[1], std::strlen(a[1])));
  CXMLNode* raw = node.get();
  st.stack.back()->children.push_back(std::move(node));
  st.stack.push_back(raw);
}

void XMLCALL OnEnd(void* user, const XML_Char*) {
  auto& st = *static_cast<ParseState*>(user);
  FlushText(st);
  if (st.stack.size() > 1)
    st.stack.pop_back();
}

void XMLCALL OnText(void* user, const XML_Char* s, int len) {
  static_cast<ParseState*>(user)->text.append(s, size_t(len));
}

void XMLCALL OnStartCDATA(void* user) {
  auto& st = *static_cast<ParseState*>(user);
  FlushText(st);
  st.inCDATA = true;
}

void XMLCALL OnEndCDATA(void* user) {
  auto& st = *static_cast<ParseState*>(user);
  FlushText(st);
  st.inCDATA = false;
}

void XMLCALL OnComment(void* user, const XML_Char* data) {
  auto& st = *static_cast<ParseState*>(user);
  FlushText(st);
  auto node = std::make_unique<CXMLNode>();
  node->type = kCFXMLNodeTypeComment;
  node->data = FromUTF8(data, std::strlen(data));
  st.stack.back()->children.push_back(std::move(node));
}

}  // namespace

CCFXMLTree& CCFXMLTree::operator=(const CCFXMLTree& other) {
  if (this != &other) {
    mDocument = other.mDocument;
    mNode = other.mNode;
  }
  return *this;
}

OSErr CCFXMLTree::ParseTree(const unsigned char* bytes, uint32_t count) {
  if (!bytes || count == 0)
    return paramErr;
  auto document = std::make_shared<CXMLNode>();
  ParseState st;
  st.stack.push_back(document.get());
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser)
    return paramErr;
  st.parser = parser;
  XML_SetUserData(parser, &st);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  XML_SetCdataSectionHandler(parser, OnStartCDATA, OnEndCDATA);
  XML_SetCommentHandler(parser, OnComment);
  // No external entities are ever read.
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  const XML_Status status = XML_Parse(parser, reinterpret_cast<const char*>(bytes), int(count), XML_TRUE);
  XML_ParserFree(parser);
  if (status != XML_STATUS_OK || st.tooDeep)
    return paramErr;
  mDocument = std::move(document);
  mNode = mDocument.get();
  return noErr;
}

OSErr CCFXMLTree::ParseTree(const CString& text) {
  const uint32_t size = text.GetSizeForEncoding(kCFStringEncodingUTF8);
  return ParseTree(reinterpret_cast<const unsigned char*>(text.GetUTF8()), size);
}

OSErr CCFXMLTree::ParseTree(CFile& file) { return ParseTree(CFileUtilities::ReadText(file, kCFStringEncodingUTF8)); }

uint32_t CCFXMLTree::GetType() const { return mNode ? mNode->type : 0; }

CString CCFXMLTree::GetData() const { return mNode ? mNode->data : CString(); }

CString CCFXMLTree::GetElementAttribute(const CString& name) const {
  if (!mNode || mNode->type != kCFXMLNodeTypeElement)
    return CString();
  for (const auto& [key, value] : mNode->attributes)
    if (key == name)
      return value;
  return CString();
}

CString CCFXMLTree::GetElementEnclosedText(bool withCDATA) const {
  CString text;
  if (!mNode)
    return text;
  for (const auto& child : mNode->children)
    if (child->type == kCFXMLNodeTypeText || (withCDATA && child->type == kCFXMLNodeTypeCDATASection))
      text += child->data;
  return text;
}

CCFXMLTree CCFXMLTree::GetChildElement(const CString& query) const {
  CCFXMLTree result;
  if (!mNode)
    return result;
  CString name = query;
  CString attribute, wanted;
  bool test = false;
  const long b = query.Find(CString("["), 0);
  const long e = query.Find(CString("="), 0);
  if (b >= 0) {
    name = query.Left(uint32_t(b));
    if (e > b + 1) {
      test = true;
      attribute = query.Mid(uint32_t(b + 2), e - (b + 2));
      const long valueStart = e + 2;
      const long valueEnd = long(query.GetLength()) - 2;
      wanted = valueEnd > valueStart ? query.Mid(uint32_t(valueStart), valueEnd - valueStart) : CString();
    }
  }
  for (const auto& child : mNode->children) {
    if (child->type != kCFXMLNodeTypeElement || child->data.CompareNoCase(name) != 0)
      continue;
    if (test) {
      CCFXMLTree probe;
      probe.mDocument = mDocument;
      probe.mNode = child.get();
      if (probe.GetElementAttribute(attribute) != wanted)
        continue;
    }
    result.mDocument = mDocument;
    result.mNode = child.get();
    return result;
  }
  return result;
}

void CCFXMLTree::ProcessTree(Callback callback, bool recursive, void* data) {
  if (!mNode || !callback)
    return;
  for (const auto& child : mNode->children)
    Visit(*child, callback, recursive, data, 1);
}

void CCFXMLTree::Visit(const CXMLNode& node, Callback callback, bool recursive, void* data, uint32_t depth) {
  CCFXMLTree temporary;
  temporary.mDocument = mDocument;
  temporary.mNode = &node;
  callback(temporary, depth, data);
  if (recursive)
    for (const auto& child : node.children)
      Visit(*child, callback, recursive, data, depth + 1);
}
