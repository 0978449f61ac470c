/*
 * Builds a form's components from a text description and keeps the ownership lists by which they
 * are later destroyed. ReadComponentResource fetches the text and passes it to ReadComponent,
 * where a Reader cuts it into tokens and a FormReader turns them into objects, properties and
 * events. Classes are looked up in a registry that RegisterClass fills, so they must be registered
 * before a description names them; fields and methods come from the root's published lists.
 * Components stay in the loading state until the whole text has been read, and only then is Loaded
 * called. Bad input ends the read with an EReadError.
 */
#include "vcl/classes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "win32/resource.h"
#include "win32/utf8.h"

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  // The owner keeps a plain pointer and destroys the component later, so an owned component must
  // live on the heap.
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Owned components go last-created first, each with its BeforeDestruction.
  while (!components_.empty()) {
    // The last entry is fetched anew each round because the destructor of the freed component
    // changes this list; an iterator would not survive that.
    TComponent* c = components_.back();
    Free(c);  // removes itself from components_
  }
  if (owner_) {
    // A component freed before its owner must leave the list, or the owner would delete it a
    // second time.
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Searches only components owned directly, in creation order, and compares names with case.
TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (c->Name() == name) return c;
  return nullptr;
}

// The result false means the name is unknown, which FormReader::assign turns into an error; a
// known name with a bad value throws instead.
bool TComponent::SetProperty(const std::string& name, const TValue& value) {
  if (name == "Tag") {
    ValueToInt(value);  // checked, not kept
    return true;
  }
  return false;
}

bool TComponent::SetEvent(const std::string&, TNotifyEvent) { return false; }
void TComponent::Loaded() {}
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::BeforeDestruction() {}

// Changes the loading bit alone, so other state such as csDestroying is kept.
void TComponent::SetLoading(bool loading) {
  if (loading)
    state_ |= csLoading;
  else
    state_ &= ~unsigned(csLoading);
}

void Free(TComponent* component) {
  if (!component) return;
  // This runs while the object is still whole. Called from ~TComponent it could not reach an
  // override in a derived class, and a plain delete skips it.
  component->BeforeDestruction();
  delete component;
}

// ---------------------------------------------------------------------------
// Values

std::int64_t ValueToInt(const TValue& v) {
  // Nothing is converted between kinds. The short message is completed in FormReader::assign,
  // which adds the property, the component and the line.
  if (v.kind == TValue::Kind::Integer) return v.integer;
  throw EReadError("Invalid property value");
}

bool ValueToBool(const TValue& v) {
  if (v.kind == TValue::Kind::Identifier) {
    // The spelling is exact: "true" or the number 1 is refused.
    if (v.text == "True") return true;
    if (v.text == "False") return false;
  }
  throw EReadError("Invalid property value");
}

// The reference points into v and is valid only as long as v is.
const std::string& ValueToString(const TValue& v) {
  if (v.kind == TValue::Kind::String) return v.text;
  throw EReadError("Invalid property value");
}

// ---------------------------------------------------------------------------
// Published names and classes

namespace {
// The value of the entry of that name in a list of (name, value) pairs; null when none.
template <class Value>
const Value* findByName(const std::vector<std::pair<std::string, Value>>& entries, const std::string& name) {
  // With duplicate names the first entry wins. The pointer returned goes stale if the list grows.
  for (const auto& [n, value] : entries)
    if (n == name) return &value;
  return nullptr;
}
}  // namespace

const TPublished::FieldSetter* TPublished::FindField(const std::string& name) const {
  return findByName(fields_, name);
}

const TPublished::MethodBinder* TPublished::FindMethod(const std::string& name) const {
  return findByName(methods_, name);
}

namespace {
// The map is created on first use, so a registration made during static initialization finds it
// ready whatever the order of the source files.
std::map<std::string, TComponentFactory>& classRegistry() {
  static std::map<std::string, TComponentFactory> classes;
  return classes;
}

// The factory registered under a class name; null when none.
const TComponentFactory* findClass(const std::string& name) {
  const auto it = classRegistry().find(name);
  return it == classRegistry().end() ? nullptr : &it->second;
}
}  // namespace

// Registering a name again replaces its factory.
void RegisterClass(const std::string& name, TComponentFactory factory) { classRegistry()[name] = std::move(factory); }

// ---------------------------------------------------------------------------
// The form description reader (text form)

namespace {

// For a string, text holds the decoded characters; for an integer, the digits with their sign; for
// a symbol, one character. The line is the one where the token starts.
struct Token {
  enum class Kind { End, Identifier, Integer, String, Symbol } kind = Kind::End;
  std::string text;
  std::int64_t integer = 0;
  int line = 0;
};

// Splits the description into tokens and holds one token of look-ahead. The constructor reads the
// first, so peek works at once and a bad first token already throws there.
class Reader {
 public:
  Reader(const std::string& text, const std::string& resource) : s_(text), resource_(resource) { advance(); }

  [[noreturn]] void fail(const std::string& what, int line = 0) const {
    throw EReadError("Error reading " + resource_ + " line " + std::to_string(line ? line : tok_.line) + ": " + what);
  }

  // What a look-up by name found; when it found nothing, fails with the given
  // text ("field Edit9 not found in TForm1").
  template <class T>
  const T& found(const T* entry, const std::string& notFound, int line) const {
    if (!entry) fail(notFound, line);
    return *entry;
  }

  const Token& peek() const { return tok_; }

  Token take() {
    // The copy is needed because advance overwrites tok_.
    Token t = tok_;
    advance();
    return t;
  }

  bool isSymbol(char c) const { return tok_.kind == Token::Kind::Symbol && tok_.text[0] == c; }
  bool isWord(const char* w) const { return tok_.kind == Token::Kind::Identifier && tok_.text == w; }

  void expectSymbol(char c) {
    if (!isSymbol(c)) fail(std::string("'") + c + "' expected" + found());
    advance();
  }

  std::string expectIdentifier(const char* what) {
    if (tok_.kind != Token::Kind::Identifier) fail(std::string(what) + " expected" + found());
    return take().text;
  }

  std::string found() const {
    switch (tok_.kind) {
      case Token::Kind::End: return " but the description ended";
      case Token::Kind::String: return " but a string was found";
      default: return " but \"" + tok_.text + "\" was found";
    }
  }

 private:
  void skipSpace() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      // Only '\n' counts as a line, so a "\r\n" pair is counted once.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // A string is a run of 'quoted' parts ('' inside is one quote) and #code
  // characters; a + at the end of a line joins the next line's string.
  std::string readString() {
    // For example, 'It''s'#33 yields It's! as one string.
    std::string out;
    for (;;) {
      if (pos_ < s_.size() && s_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= s_.size() || s_[pos_] == '\n') fail("unterminated string", line_);
          if (s_[pos_] == '\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
              out += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += s_[pos_++];
        }
      } else if (pos_ < s_.size() && s_[pos_] == '#') {
        ++pos_;
        std::size_t start = pos_;
        std::uint32_t code = 0;
        // Seven digits give at most 9999999, which fits in 32 bits yet exceeds 0x10FFFF, so a code
        // that is too large meets the range check below and cannot wrap round.
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && pos_ - start < 7)
          code = code * 10 + static_cast<std::uint32_t>(s_[pos_++] - '0');
        // A '#' without digits fails, as do the surrogates D800 to DFFF, which are not characters
        // and have no valid UTF-8 form.
        if (pos_ == start || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) fail("bad character code", line_);
        AppendUtf8(out, code);
      } else {
        // A '+' continues the string on the next line.
        const std::size_t save = pos_;
        const int saveLine = line_;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '+') {
          ++pos_;
          skipSpace();
          if (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) continue;
          fail("string expected after '+'", line_);
        }
        // No '+' followed, so the position and the line number go back together; otherwise the
        // line breaks just skipped would be counted again by the next advance.
        pos_ = save;
        line_ = saveLine;
        return out;
      }
    }
  }

  void advance() {
    skipSpace();
    // The fresh token has kind End, which is what remains when the text is used up.
    tok_ = Token{};
    tok_.line = line_;
    if (pos_ >= s_.size()) return;
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (std::isalpha(c) || c == '_') {
      const std::size_t start = pos_;
      // Dots belong to the word, so a name such as Font.Size is one token.
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '.'))
        ++pos_;
      tok_.kind = Token::Kind::Identifier;
      tok_.text = s_.substr(start, pos_ - start);
    } else if (std::isdigit(c) || ((c == '-' || c == '+') && pos_ + 1 < s_.size() &&
                                   std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      // A sign gets here only with a digit right after it; a lone '+' or '-' becomes a symbol.
      const std::size_t start = pos_;
      ++pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      tok_.kind = Token::Kind::Integer;
      tok_.text = s_.substr(start, pos_ - start);
      // strtoll leaves errno alone on success, so an old ERANGE would look like an overflow.
      errno = 0;
      char* end = nullptr;
      tok_.integer = std::strtoll(tok_.text.c_str(), &end, 10);
      if (errno == ERANGE || tok_.text.size() > 19) fail("number out of range: " + tok_.text, line_);
      // Without this check 1.5 would be split into 1, '.' and 5, and the error would come later
      // and be less clear.
      if (pos_ < s_.size() && s_[pos_] == '.') fail("unsupported value " + tok_.text + ".", line_);
    } else if (c == '\'' || c == '#') {
      tok_.kind = Token::Kind::String;
      tok_.text = readString();
    } else {
      tok_.kind = Token::Kind::Symbol;
      tok_.text = std::string(1, static_cast<char>(c));
      ++pos_;
    }
  }

  const std::string& s_;
  std::string resource_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Token tok_;
};

// Reads the form "object Name: Class ... end" by recursion: readBody handles the lines of one
// object and readChild calls it again for each nested one.
class FormReader {
 public:
  FormReader(TComponent& root, const TPublished& published, const std::string& text, const std::string& resource)
      : root_(root), published_(published), in_(text, resource) {}

  void read() {
    const int line = in_.peek().line;
    if (!in_.isWord("object")) in_.fail("\"object\" expected" + in_.found());
    in_.take();
    const std::string name = in_.expectIdentifier("object name");
    in_.expectSymbol(':');
    const std::string cls = in_.expectIdentifier("class name");
    // The root already exists and is not created here, so its class can only be compared.
    if (cls != root_.ClassName()) in_.fail("class " + cls + " does not match " + root_.ClassName(), line);
    root_.SetName(name);
    root_.SetLoading(true);
    created_.push_back(&root_);
    readBody(root_);
    if (in_.peek().kind != Token::Kind::End) in_.fail("end of description expected" + in_.found());
    // Two passes are needed: when the first Loaded runs, no component of the form is still marked
    // as loading.
    for (TComponent* c : created_) c->SetLoading(false);
    for (TComponent* c : created_) c->Loaded();
  }

 private:
  void readBody(TComponent& component) {
    for (;;) {
      // "end" and "object" are ordinary identifiers to the Reader, so they must be tested before a
      // property name is taken. Properties and nested objects may come in any order.
      if (in_.isWord("end")) {
        in_.take();
        return;
      }
      if (in_.isWord("object")) {
        readChild(component);
        continue;
      }
      if (in_.peek().kind != Token::Kind::Identifier) in_.fail("property name or \"end\" expected" + in_.found());
      // The name is copied with its line, because the value may end on a later line and errors
      // should point to the name.
      const Token nameTok = in_.take();
      in_.expectSymbol('=');
      const TValue value = readValue();
      assign(component, nameTok, value);
    }
  }

  void readChild(TComponent& parent) {
    in_.take();  // object
    const int line = in_.peek().line;
    const std::string name = in_.expectIdentifier("object name");
    in_.expectSymbol(':');
    const std::string cls = in_.expectIdentifier("class name");
    const TComponentFactory& create = in_.found(findClass(cls), "class " + cls + " not found", line);
    // The look-ups come before the creation, so an unknown class, a repeated name or a missing
    // field fails before a component is made. The root is searched at every depth, not the parent.
    if (root_.FindComponent(name)) in_.fail("a component named " + name + " already exists", line);
    const TPublished::FieldSetter& field =
        in_.found(published_.FindField(name), "field " + name + " not found in " + root_.ClassName(), line);
    // The factory is given the root even for a nested object; the object that encloses it is
    // passed separately, through SetParentComponent.
    TComponent* child = create(&root_);
    child->SetName(name);
    child->SetLoading(true);
    created_.push_back(child);
    if (!field(&root_, child)) in_.fail("field " + name + " is not of class " + cls, line);
    // The parent is set before the body is read, so the child's properties are assigned with its
    // parent already known.
    child->SetParentComponent(&parent);
    readBody(*child);
  }

  TValue readValue() {
    TValue v;
    const Token t = in_.peek();
    switch (t.kind) {
      case Token::Kind::Integer:
        v.kind = TValue::Kind::Integer;
        v.integer = in_.take().integer;
        return v;
      case Token::Kind::String:
        v.kind = TValue::Kind::String;
        v.text = in_.take().text;
        return v;
      case Token::Kind::Identifier:
        v.kind = TValue::Kind::Identifier;
        v.text = in_.take().text;
        return v;
      case Token::Kind::Symbol:
        if (in_.isSymbol('[')) {
          in_.take();
          v.kind = TValue::Kind::Set;
          // "[]" gives an empty set, and a comma before the closing bracket is accepted.
          while (!in_.isSymbol(']')) {
            v.items.push_back(in_.expectIdentifier("set member"));
            if (!in_.isSymbol(']')) in_.expectSymbol(',');
          }
          in_.take();
          return v;
        }
        break;
      case Token::Kind::End:
        break;
    }
    in_.fail("property value expected" + in_.found());
  }

  void assign(TComponent& component, const Token& name, const TValue& value) {
    const std::string where = " in " + component.Name() + " (" + component.ClassName() + ")";
    // OnClick = Button1Click is taken as an event. A name starting with "On" whose value is a
    // number, string or set is treated as a property.
    if (name.text.size() > 2 && name.text.compare(0, 2, "On") == 0 && value.kind == TValue::Kind::Identifier) {
      const TPublished::MethodBinder& method =
          in_.found(published_.FindMethod(value.text), "method " + value.text + " not found in " + root_.ClassName(), name.line);
      // The method is bound to the root, not to the component that raises the event.
      if (!component.SetEvent(name.text, method(&root_))) in_.fail("event " + name.text + " not found" + where, name.line);
      return;
    }
    bool known = false;
    try {
      known = component.SetProperty(name.text, value);
    } catch (const EReadError& e) {
      // Throws a new error with the place added; exceptions of other types pass through unchanged.
      in_.fail(e.Message() + " for " + name.text + where, name.line);
    }
    if (!known) in_.fail("property " + name.text + " not found" + where, name.line);
  }

  TComponent& root_;
  const TPublished& published_;
  Reader in_;
  std::vector<TComponent*> created_;
};

}  // namespace

void ReadComponent(TComponent& root, const TPublished& published, const std::string& text,
                   const std::string& resourceName) {
  // The reader holds references to its arguments, so it lives only for this one statement.
  FormReader(root, published, text, resourceName).read();
}

void ReadComponentResource(TComponent& root, const TPublished& published, const std::string& resourceName) {
  HRSRC res = FindResourceA(nullptr, resourceName.c_str(), RT_RCDATA);
  if (!res) throw EReadError("Resource " + resourceName + " not found");
  const auto* data = static_cast<const char*>(LockResource(res));
  // The size is passed because the resource need not end with a NUL. The temporary string lives
  // until ReadComponent returns, which the Reader's reference to it relies on.
  ReadComponent(root, published, std::string(data, SizeofResource(nullptr, res)), resourceName);
}
