/*
 * Turns project files into small structures: expat events become a tree of XmlNode, a hand-written
 * scanner nests Gradle statements into blocks, and regular expressions pick JNI declarations out
 * of Java and C++. Scripts are not evaluated and sources are not compiled; only patterns in the
 * text count. JniSymbol and JniType translate Java names and types into the spelling used in C++,
 * so that both sides can be compared. Lookups return pointers into the tree they search, so the
 * tree must outlive them.
 */
#include "android/ProjectFiles.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace android_check {

// A file that cannot be opened gives an empty string, just like an empty file. ParseXml refuses
// such text, while ParseGradle accepts it as an empty script.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- XML ----

const XmlNode* XmlNode::Child(const std::string& n) const {
  for (const auto& c : children)
    if (c->name == n) return c.get();
  return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(const std::string& n) const {
  std::vector<const XmlNode*> out;
  for (const auto& c : children)
    if (c->name == n) out.push_back(c.get());
  return out;
}

std::string XmlNode::Attr(const std::string& key) const {
  auto it = attrs.find(key);
  return it == attrs.end() ? std::string() : it->second;
}

namespace {

// State shared by the expat callbacks. `open` is the path from the root to the element being read.
// Its raw pointers stay valid while siblings are added, because each child has its own allocation
// and a growing vector moves only the unique_ptr.
struct XmlBuild {
  XmlNode* root;
  std::vector<XmlNode*> open;
  bool seenRoot = false;
};

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* b = static_cast<XmlBuild*>(data);
  XmlNode* node;
  if (b->open.empty()) {
    node = b->root;
    b->seenRoot = true;
  } else {
    b->open.back()->children.push_back(std::make_unique<XmlNode>());
    node = b->open.back()->children.back().get();
  }
  node->name = name;
  // `atts` alternates names and values and ends with a null pointer. The parser is created without
  // namespace handling, so keys keep their prefix, as in "android:name", and xmlns:android arrives
  // as an ordinary attribute.
  for (int i = 0; atts[i]; i += 2) node->attrs[atts[i]] = atts[i + 1];
  b->open.push_back(node);
}

void XMLCALL End(void* data, const XML_Char*) { static_cast<XmlBuild*>(data)->open.pop_back(); }

}  // namespace

bool ParseXml(const std::string& text, XmlNode& root, std::string& error) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  XmlBuild b{&root, {}};
  XML_SetUserData(p, &b);
  XML_SetElementHandler(p, Start, End);
  const bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  if (!ok)
    error = std::string(XML_ErrorString(XML_GetErrorCode(p))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(p));
  // Freed only after the message is built, since the error code and line come from the parser.
  XML_ParserFree(p);
  return ok && b.seenRoot;
}

// ---- Gradle ----

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t z = s.find_last_not_of(" \t\r\n");
  return s.substr(a, z - a + 1);
}

// Matches a whole leading word: "minSdk" fits "minSdk 24" and "minSdk(24)" but not "minSdkVersion
// 24". A text shorter than the word fails at the comparison, before any character past it is read.
bool HeadMatches(const std::string& text, const std::string& word) {
  if (text.compare(0, word.size(), word) != 0) return false;
  return text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '(' || text[word.size()] == '\t';
}

}  // namespace

const GradleBlock* GradleBlock::Block(const std::string& h) const {
  for (const GradleBlock& b : blocks)
    if (HeadMatches(b.head, h)) return &b;
  return nullptr;
}

bool GradleBlock::Value(const std::string& word, std::string& rest) const {
  for (const std::string& s : statements)
    if (HeadMatches(s, word)) {
      rest = Trim(s.substr(word.size()));
      return true;
    }
  return false;
}

bool ParseGradle(const std::string& text, GradleBlock& root, std::string& error) {
  root = GradleBlock{};
  // The open blocks from `root` inwards, as pointers into the `blocks` vectors. Adding a block can
  // relocate only its closed siblings, which have left the stack; an ancestor's own vector does
  // not grow while that ancestor is open.
  std::vector<GradleBlock*> stack{&root};
  std::string stmt;  // the statement being read, strings kept, comments dropped
  int parens = 0, line = 1;
  auto flush = [&] {
    std::string t = Trim(stmt);
    if (!t.empty()) stack.back()->statements.push_back(t);
    stmt.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // Steps back one, so that the loop meets the newline itself, which still has to count the
      // line and end the statement.
      --i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) {
        error = "a comment from line " + std::to_string(line) + " is never closed";
        return false;
      }
      for (size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end + 1;
      continue;
    }
    if (c == '\'' || c == '"') {
      // Strings are taken whole, so braces and parentheses inside them have no effect. Three
      // quotes open a string that may span lines; otherwise a newline before the closing quote is
      // an error.
      const bool triple = text.compare(i, 3, std::string(3, c)) == 0;
      const std::string close = triple ? std::string(3, c) : std::string(1, c);
      size_t k = i + close.size();
      for (; k < text.size(); ++k) {
        if (text[k] == '\\') {
          ++k;
          continue;
        }
        if (!triple && text[k] == '\n') break;
        if (text.compare(k, close.size(), close) == 0) break;
      }
      if (k >= text.size() || (!triple && text[k] == '\n')) {
        error = "a string on line " + std::to_string(line) + " is never closed";
        return false;
      }
      for (size_t q = i; q < k; ++q) line += text[q] == '\n';
      stmt += text.substr(i, k + close.size() - i);
      i = k + close.size() - 1;
      continue;
    }
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (c == '{') {
      GradleBlock b;
      b.head = Trim(stmt);
      stmt.clear();
      stack.back()->blocks.push_back(std::move(b));
      stack.push_back(&stack.back()->blocks.back());
      continue;
    }
    if (c == '}') {
      // Flushed before the block is left, so that a one-line ndk { abiFilters 'arm64-v8a' } keeps
      // its statement inside.
      flush();
      if (stack.size() == 1) {
        error = "a '}' on line " + std::to_string(line) + " closes nothing";
        return false;
      }
      stack.pop_back();
      continue;
    }
    // A line ends a statement unless a call's parentheses or a trailing comma carry it on.
    if (c == '\n' && parens <= 0 && !(Trim(stmt).size() && Trim(stmt).back() == ',')) {
      flush();
      continue;
    }
    // A newline that does not end the statement becomes a space, so "abiFilters 'a'," and "'b'" on
    // the next line form one statement.
    stmt += c == '\n' ? ' ' : c;
  }
  flush();
  if (stack.size() != 1) {
    error = "the block '" + stack.back()->head + "' is never closed";
    return false;
  }
  return true;
}

std::vector<std::string> Quoted(const std::string& s) {
  std::vector<std::string> out;
  static const std::regex q(R"('([^']*)'|\"([^\"]*)\")");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), q); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return out;
}

// ---- Java and C++ ----

namespace {

std::string StripComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 1;
      out += ' ';
      continue;
    }
    out += text[i];
  }
  return out;
}

// "String key, int value" -> {"String", "int"}; the last word of each is the name.
std::vector<std::string> ParamTypes(const std::string& list, bool javaStyle) {
  std::vector<std::string> out;
  std::stringstream ss(list);
  std::string part;
  while (std::getline(ss, part, ',')) {
    part = Trim(part);
    if (part.empty()) continue;
    if (javaStyle) {
      size_t sp = part.find_last_of(" \t");
      out.push_back(Trim(sp == std::string::npos ? part : part.substr(0, sp)));
    } else {
      // C: "JNIEnv* env", "jclass", "jint left": drop a trailing name when there is a type before it.
      std::string t = part;
      // The greedy first group ends at the last space, '*' or '&' before a final word: "JNIEnv
      // *env" gives "JNIEnv *", which becomes "JNIEnv*" once spaces are removed. A lone "jclass"
      // has nothing before it, does not match and stays whole.
      static const std::regex named(R"(^(.*[\s\*&])\s*([A-Za-z_]\w*)$)");
      std::smatch m;
      if (std::regex_match(part, m, named)) t = Trim(m[1].str());
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      out.push_back(t);
    }
  }
  return out;
}

}  // namespace

void ReadJava(const std::string& raw, std::vector<JavaNative>& natives, std::vector<JavaMethod>& publicMethods) {
  const std::string text = StripComments(raw);
  static const std::regex pkg(R"(\bpackage\s+([\w.]+)\s*;)");
  static const std::regex cls(R"(\bclass\s+(\w+))");
  std::smatch m;
  std::string javaClass;
  if (std::regex_search(text, m, pkg)) javaClass = m[1].str() + ".";
  if (std::regex_search(text, m, cls)) javaClass += m[1].str();
  static const std::regex nat(R"(((?:\b(?:public|protected|private|static|final|synchronized)\s+)*)native\s+([\w.\[\]]+)\s+(\w+)\s*\(([^)]*)\)\s*;)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), nat); it != std::sregex_iterator(); ++it) {
    JavaNative n;
    n.javaClass = javaClass;
    n.isStatic = (*it)[1].str().find("static") != std::string::npos;
    n.returnType = (*it)[2].str();
    n.name = (*it)[3].str();
    n.params = ParamTypes((*it)[4].str(), true);
    natives.push_back(n);
  }
  // The opening brace is required, so native and abstract methods, which end in ';', are left out.
  // Constructors do not match either, having no return type before the name.
  static const std::regex pub(R"(\bpublic\s+(?:final\s+)?(?!class\b|interface\b)([\w.\[\]<>]+)\s+(\w+)\s*\(([^)]*)\)\s*(?:throws\s+[\w.,\s]+)?\{)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pub); it != std::sregex_iterator(); ++it)
    publicMethods.push_back({(*it)[2].str(), (*it)[1].str(), ParamTypes((*it)[3].str(), true)});
}

std::vector<CppJniExport> ReadCppJni(const std::string& raw) {
  const std::string text = StripComments(raw);
  std::vector<CppJniExport> out;
  static const std::regex fn(R"(\b(Java_\w+)\s*\(([^)]*)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), fn); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[1].str(), ParamTypes((*it)[2].str(), false)});
  return out;
}

std::string JniSymbol(const std::string& javaClass, const std::string& method) {
  // ASCII letters and digits stay; '_' ';' '[' escape to _1 _2 _3; anything else is its UTF-16
  // code units as _0xxxx.
  auto mangle = [](const std::string& s, bool dotsAreSlashes) {
    std::string o;
    auto unit = [&o](unsigned u) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "_0%04x", u & 0xffffu);
      o += buf;
    };
    for (size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        if (dotsAreSlashes && c == '.') o += '_';
        else if (c == '_') o += "_1";
        else if (c == ';') o += "_2";
        else if (c == '[') o += "_3";
        else if (std::isalnum(c)) o += static_cast<char>(c);
        else unit(c);
        ++i;
        continue;
      }
      // Decodes UTF-8: the first byte tells how many follow, and the mask keeps its payload bits.
      // For the bytes C3 A9, extra is 1 and the result 0xe9, written as _000e9.
      const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      unsigned cp = c & (0x3fu >> extra);
      for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3fu);
      i += static_cast<size_t>(extra) + 1;
      if (cp >= 0x10000) {
        // Needs two UTF-16 units: U+1F600 less 0x10000 is 0xf600, which splits into 0xd83d and
        // 0xde00.
        cp -= 0x10000;
        unit(0xd800 + (cp >> 10));
        unit(0xdc00 + (cp & 0x3ff));
      } else {
        unit(cp);
      }
    }
    return o;
  };
  return "Java_" + mangle(javaClass, true) + "_" + mangle(method, false);
}

std::string JniType(const std::string& t) {
  static const std::map<std::string, std::string> m = {
      {"int", "jint"},       {"long", "jlong"},     {"boolean", "jboolean"},      {"float", "jfloat"},
      {"double", "jdouble"}, {"short", "jshort"},   {"byte", "jbyte"},            {"char", "jchar"},
      {"void", "void"},      {"String", "jstring"}, {"java.lang.String", "jstring"}};
  // The spelling has to equal a key exactly. Other types, such as android.view.View, come out as
  // jobject.
  auto it = m.find(t);
  return it == m.end() ? "jobject" : it->second;
}

}  // namespace android_check
