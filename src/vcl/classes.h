// Components, events, published names and the form description reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/sysutils.h"

class TComponent;

// An event handler taking the object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A property value as a form description gives it.
struct TValue {
  enum class Kind { Integer, String, Identifier, Set } kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string text;                // string value or identifier
  std::vector<std::string> items;  // set members
};

// Component state flags.
enum TComponentStateFlag : unsigned { csLoading = 1, csDestroying = 2 };

// Something that has a name and an owner; an owner frees what it owns.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  TComponent* FindComponent(const std::string& name) const;
  unsigned ComponentState() const { return state_; }
  // The class name the form description uses for this component.
  virtual std::string ClassName() const = 0;

  // Sets a property read from a form description; false when there is none of
  // that name (the reader then reports it). Throws EReadError for a bad value.
  virtual bool SetProperty(const std::string& name, const TValue& value);
  // Binds an event read from a form description; false when there is none.
  virtual bool SetEvent(const std::string& name, TNotifyEvent handler);
  // Places the component inside the one its description is nested in (controls
  // take it as their parent; other components ignore it).
  virtual void SetParentComponent(TComponent* parent);
  // Called on every component once its whole form description has been read.
  virtual void Loaded();
  // Runs before the object is destroyed, while everything it owns still exists.
  virtual void BeforeDestruction();

  void SetLoading(bool loading);

 private:
  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  unsigned state_ = 0;
};

// Frees a component: BeforeDestruction, then the destructor.
void Free(TComponent* component);

// Reads an integer (a 32-bit one), boolean or identifier property value;
// EReadError otherwise ("Value out of range" for a wider integer).
std::int32_t ValueToInt(const TValue& value);
bool ValueToBool(const TValue& value);
const std::string& ValueToString(const TValue& value);

// Every call from the toolkit into a handler of the program passes here: any
// exception is caught and handed to the application's exception handler.
void InvokeHandler(TObject* sender, const std::function<void()>& call);

// ---------------------------------------------------------------------------
// Published fields and methods of a form, by name

class TPublished {
 public:
  // Field setter: takes the created component, false when its class does not fit.
  using FieldSetter = std::function<bool(TComponent* form, TComponent* value)>;
  // Method binder: an event handler bound to the form.
  using MethodBinder = std::function<TNotifyEvent(TComponent* form)>;

  template <class Form, class T>
  TPublished& Field(const char* name, T* Form::*member) {
    fields_.push_back({name, [member](TComponent* form, TComponent* value) {
                         T* typed = dynamic_cast<T*>(value);
                         if (!typed) return false;
                         static_cast<Form*>(form)->*member = typed;
                         return true;
                       }});
    return *this;
  }
  template <class Form>
  TPublished& Method(const char* name, void (Form::*method)(TObject*)) {
    methods_.push_back({name, [method](TComponent* form) {
                          Form* f = static_cast<Form*>(form);
                          return TNotifyEvent([f, method](TObject* sender) { (f->*method)(sender); });
                        }});
    return *this;
  }
  const FieldSetter* FindField(const std::string& name) const;
  const MethodBinder* FindMethod(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, FieldSetter>> fields_;
  std::vector<std::pair<std::string, MethodBinder>> methods_;
};

// ---------------------------------------------------------------------------
// Classes by name, for the reader

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterClass(const std::string& name, TComponentFactory factory);
template <class T>
void RegisterClass(const std::string& name) {
  RegisterClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// Reads a form description (text form) into root, whose class and published
// names it must match. resourceName names the description in errors.
// Throws EReadError naming the resource, the line and the name that failed.
void ReadComponent(TComponent& root, const TPublished& published, const std::string& text,
                   const std::string& resourceName);
// Reads the compiled-in resource of that name into root.
void ReadComponentResource(TComponent& root, const TPublished& published, const std::string& resourceName);
