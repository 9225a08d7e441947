/*
 * Holds the process's current bridge, the reading of JNI signatures, the check of a call's
 * arguments, the journal text and the typed call helpers. A typed helper looks the method up, runs
 * it through the bridge's callStatic and gives the fallback when the method is missing or the
 * answer has another type. The desktop bridge passes calls through admitCall or checkCall, which
 * parse the signature and compare each argument with its parameter, so a mismatch is journalled
 * instead of reaching a handler.
 */
#include "platform/java/JavaBridge.h"

#include <cstdio>
#include <mutex>

#include "base/Log.h"
#include "platform/java/DesktopJavaBridge.h"

namespace vx {

namespace {

std::mutex g_currentMutex;
// The function's static is built on first use, so a call during start-up from another file finds
// it ready.
std::unique_ptr<JavaBridge>& currentSlot() {
    static std::unique_ptr<JavaBridge> bridge;
    return bridge;
}

// One field type at `pos`; advances past it. False when malformed.
bool parseType(const std::string& s, size_t& pos, JavaType& out) {
    if (pos >= s.size()) return false;
    char c = s[pos++];
    switch (c) {
    case 'Z': out = JavaType::Boolean; return true;
    case 'I': out = JavaType::Int; return true;
    case 'J': out = JavaType::Long; return true;
    case 'B':
    case 'C':
    case 'S':
    case 'F':
    case 'D': out = JavaType::Unsupported; return true;
    case 'L': {
        size_t end = s.find(';', pos);
        // Refuses a class name with no ';' and the empty one in "L;".
        if (end == std::string::npos || end == pos) return false;
        out = s.compare(pos, end - pos, "java/lang/String") == 0 ? JavaType::String : JavaType::Unsupported;
        pos = end + 1;
        return true;
    }
    case '[': {
        size_t start = pos;
        JavaType inner;
        if (!parseType(s, pos, inner)) return false;
        // For "[B" the inner type took one character, a B, so this is a byte array. For "[[B" it
        // took two, so the type is well formed but unsupported.
        out = (pos == start + 1 && s[start] == 'B') ? JavaType::Bytes : JavaType::Unsupported;
        return true;
    }
    default: return false;
    }
}

const char* typeName(JavaType t) {
    switch (t) {
    case JavaType::Void: return "void";
    case JavaType::Boolean: return "boolean";
    case JavaType::Int: return "int";
    case JavaType::Long: return "long";
    case JavaType::String: return "String";
    case JavaType::Bytes: return "byte[]";
    case JavaType::Unsupported: break;
    }
    return "unsupported type";
}

// The JavaArg alternative each parameter type takes.
size_t argIndexFor(JavaType t) {
    switch (t) {
    case JavaType::Boolean: return 0;
    case JavaType::Int: return 1;
    case JavaType::Long: return 2;
    case JavaType::String: return 3;
    case JavaType::Bytes: return 4;
    // Void and Unsupported have no alternative; checkCall reads variant_npos as a parameter the
    // bridge cannot pass.
    default: return std::variant_npos;
    }
}

// The names stand in the order of argIndexFor's indexes and must change together with them.
const char* argTypeName(size_t index) {
    static const char* names[] = {"boolean", "int", "long", "String", "byte[]"};
    return index < 5 ? names[index] : "?";
}

// Keeps a string on one journal line: a newline comes out as \x0a. Bytes from 0x80 up pass
// unchanged, so UTF-8 text stays readable.
std::string quote(const std::string& s) {
    std::string out = "\"";
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters without
    // the unsigned type.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

// Fails only on malformed text; a well-formed type the bridge cannot carry comes back as
// Unsupported. "(Ljava/lang/String;[B)V" gives the parameters String and Bytes and the result
// Void. After a failure out may hold the parameters read so far.
bool parseJavaSignature(const std::string& s, JavaSignature& out) {
    out = JavaSignature{};
    if (s.empty() || s[0] != '(') return false;
    size_t pos = 1;
    while (pos < s.size() && s[pos] != ')') {
        JavaType t;
        if (!parseType(s, pos, t)) return false;
        out.params.push_back(t);
    }
    if (pos >= s.size()) return false;
    ++pos;  // ')'
    // V is accepted only as a result, which makes "(V)V" malformed.
    if (pos < s.size() && s[pos] == 'V') {
        out.result = JavaType::Void;
        ++pos;
    } else {
        JavaType t;
        if (!parseType(s, pos, t)) return false;
        // A JavaValue has no byte array alternative, so one can be passed but not returned.
        out.result = t == JavaType::Bytes ? JavaType::Unsupported : t;
    }
    // Text left over, as in "()VV", makes the signature malformed.
    return pos == s.size();
}

// The lock covers the choice of the bridge, not its use: the reference is good until setCurrent
// replaces the bridge. After setCurrent(nullptr) the next call makes a desktop bridge with the
// default profile.
JavaBridge& JavaBridge::current() {
    std::lock_guard<std::mutex> lock(g_currentMutex);
    auto& slot = currentSlot();
    if (!slot) slot = std::make_unique<DesktopJavaBridge>();
    return *slot;
}

// Destroys the earlier bridge with the lock held, so its destructor must not call current().
void JavaBridge::setCurrent(std::unique_ptr<JavaBridge> bridge) {
    std::lock_guard<std::mutex> lock(g_currentMutex);
    currentSlot() = std::move(bridge);
}

// Fills what and sig on success too, so callStatic can journal the call and check its answer
// without parsing again.
bool JavaBridge::admitCall(const JavaMethod& m, const std::vector<JavaArg>& args, JavaSignature& sig,
                           std::string& what) {
    what = qualified(m.cls, m.name, m.signature);
    std::string why;
    if (checkCall(m, args, sig, &why)) return true;
    journal("bad call " + what + " " + describe(args) + ": " + why);
    return false;
}

// why must not be null, as every refusal writes to it. Positions in the text count from 1.
bool JavaBridge::checkCall(const JavaMethod& m, const std::vector<JavaArg>& args, JavaSignature& sig,
                           std::string* why) {
    if (!parseJavaSignature(m.signature, sig)) {
        *why = "malformed signature";
        return false;
    }
    if (sig.result == JavaType::Unsupported) {
        *why = "result type not supported by the bridge";
        return false;
    }
    if (args.size() != sig.params.size()) {
        *why = std::to_string(args.size()) + " arguments for " + std::to_string(sig.params.size()) +
               " parameters";
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        size_t want = argIndexFor(sig.params[i]);
        if (want == std::variant_npos) {
            *why = "parameter " + std::to_string(i + 1) + ": type not supported by the bridge";
            return false;
        }
        if (args[i].index() != want) {
            *why = "argument " + std::to_string(i + 1) + " is " + argTypeName(args[i].index()) +
                   ", the method takes " + typeName(sig.params[i]);
            return false;
        }
    }
    return true;
}

void JavaBridge::journal(const std::string& line) { Journal::get("java").add(line); }

// Byte arrays appear by size alone, which keeps a large save out of the journal. A bool, an int, a
// long and 16 bytes read as [true, 3, 7L, <16 bytes>].
std::string JavaBridge::describe(const std::vector<JavaArg>& args) {
    std::string out = "[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const JavaArg& a = args[i];
        if (auto b = std::get_if<bool>(&a))
            out += *b ? "true" : "false";
        else if (auto n = std::get_if<int32_t>(&a))
            out += std::to_string(*n);
        else if (auto l = std::get_if<int64_t>(&a))
            out += std::to_string(*l) + "L";
        else if (auto s = std::get_if<std::string>(&a))
            out += quote(*s);
        else
            out.append(1, '<').append(std::to_string(std::get<std::vector<uint8_t>>(a).size())).append(" bytes>");
    }
    return out + "]";
}

std::string JavaBridge::describe(const JavaValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto n = std::get_if<int32_t>(&v)) return std::to_string(*n);
    if (auto l = std::get_if<int64_t>(&v)) return std::to_string(*l) + "L";
    if (auto s = std::get_if<std::string>(&v)) return quote(*s);
    return "void";
}

// True tells only that the method was found; callStatic's answer is not looked at.
bool JavaBridge::callStaticVoid(const std::string& cls, const std::string& name, const std::string& sig,
                                const std::vector<JavaArg>& args) {
    JavaMethod m;
    if (!getStaticMethodInfo(m, cls, name, sig)) return false;
    callStatic(m, args);
    return true;
}

namespace {
template <typename T>
T callFor(JavaBridge& b, const std::string& cls, const std::string& name, const std::string& sig,
          const std::vector<JavaArg>& args, T fallback) {
    JavaMethod m;
    if (!b.getStaticMethodInfo(m, cls, name, sig)) return fallback;
    JavaValue v = b.callStatic(m, args);
    // The match is exact: an int answered to callStaticLong gives the fallback, and so does a null
    // string, which arrives as an empty JavaValue.
    if (auto p = std::get_if<T>(&v)) return *p;
    return fallback;
}
}  // namespace

bool JavaBridge::callStaticBool(const std::string& cls, const std::string& name, const std::string& sig,
                                const std::vector<JavaArg>& args, bool fallback) {
    return callFor<bool>(*this, cls, name, sig, args, fallback);
}

int32_t JavaBridge::callStaticInt(const std::string& cls, const std::string& name, const std::string& sig,
                                  const std::vector<JavaArg>& args, int32_t fallback) {
    return callFor<int32_t>(*this, cls, name, sig, args, fallback);
}

int64_t JavaBridge::callStaticLong(const std::string& cls, const std::string& name, const std::string& sig,
                                   const std::vector<JavaArg>& args, int64_t fallback) {
    return callFor<int64_t>(*this, cls, name, sig, args, fallback);
}

std::string JavaBridge::callStaticString(const std::string& cls, const std::string& name,
                                         const std::string& sig, const std::vector<JavaArg>& args,
                                         std::string fallback) {
    return callFor<std::string>(*this, cls, name, sig, args, std::move(fallback));
}

}  // namespace vx
