#pragma once
// Readers for the Android project's files, as the checks here need them: an XML tree (expat), the
// nested blocks of a Gradle build script, and the JNI declarations of Java and C++ sources.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace android_check {

std::string ReadText(const std::string& path);

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::vector<std::unique_ptr<XmlNode>> children;
  const XmlNode* Child(const std::string& name) const;
  std::vector<const XmlNode*> Children(const std::string& name) const;
  std::string Attr(const std::string& key) const;  // empty when missing
};
// False with expat's message and line for text that is not well-formed.
bool ParseXml(const std::string& text, XmlNode& root, std::string& error);

// A Gradle script as blocks ("android { ... }") holding statements, one a line, strings and
// comments understood so that braces inside them do not count.
struct GradleBlock {
  std::string head;                    // the statement before the brace: "android", "tasks.register('x', Exec)"
  std::vector<std::string> statements;  // at this level, trimmed, comments removed
  std::vector<GradleBlock> blocks;
  // The first block whose head is `head` (or starts with it and a space or parenthesis).
  const GradleBlock* Block(const std::string& head) const;
  // A statement at this level starting with `word` and a space or parenthesis: its rest, trimmed.
  bool Value(const std::string& word, std::string& rest) const;
};
bool ParseGradle(const std::string& text, GradleBlock& root, std::string& error);
// The text of every quoted string in `s`, in order.
std::vector<std::string> Quoted(const std::string& s);

struct JavaNative {
  std::string javaClass;  // "com.citybreak.game.CitybreakActivity"
  std::string name;
  std::string returnType;
  std::vector<std::string> params;  // Java types: "String", "int"
  bool isStatic = false;
};
struct JavaMethod {
  std::string name;
  std::string returnType;
  std::vector<std::string> params;
};
// The native methods and the public methods of one Java source file.
void ReadJava(const std::string& text, std::vector<JavaNative>& natives, std::vector<JavaMethod>& publicMethods);

struct CppJniExport {
  std::string symbol;               // "Java_com_citybreak_game_CitybreakActivity_nativeSafeInsets"
  std::vector<std::string> params;  // C types: "JNIEnv*", "jclass", "jint"
};
std::vector<CppJniExport> ReadCppJni(const std::string& text);

// The JNI symbol of a Java method: the short name the VM looks up.
std::string JniSymbol(const std::string& javaClass, const std::string& method);
// The C type a Java parameter takes in a JNI function ("int" -> "jint", "String" -> "jstring").
std::string JniType(const std::string& javaType);

}  // namespace android_check
