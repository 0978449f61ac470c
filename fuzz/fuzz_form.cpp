// The form description reader: arbitrary text read into a small test form.

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace {

// Gives the reader components of seven classes and one event method to find by name. The pointers
// start null, so a component the text doesn't mention has no object behind it.
class TFuzzForm : public TForm {
 public:
  TPanel* Panel1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  void Handler(TObject*) {}
  explicit TFuzzForm(TComponent* AOwner) : TForm(AOwner) {}
  std::string ClassName() const override { return "TFuzzForm"; }
  // Built on the first call and reused for later inputs. It holds pointers to members, not to
  // objects, so one table fits every new form.
  static const TPublished& Published() {
    static const TPublished p = TPublished()
                                    .Field("Panel1", &TFuzzForm::Panel1)
                                    .Field("PaintBox1", &TFuzzForm::PaintBox1)
                                    .Field("Label1", &TFuzzForm::Label1)
                                    .Field("Edit1", &TFuzzForm::Edit1)
                                    .Field("BitBtn1", &TFuzzForm::BitBtn1)
                                    .Field("CheckBox1", &TFuzzForm::CheckBox1)
                                    .Field("FontDialog1", &TFuzzForm::FontDialog1)
                                    .Method("Handler", &TFuzzForm::Handler);
    return p;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Must precede Initialize: Qt picks its platform plugin when the application object is created,
  // and offscreen needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A new form for each input, so that nothing read from one carries over to the next.
  auto* form = new TFuzzForm(nullptr);
  // Rejected text is an expected result, so both exceptions end here and the partly read form
  // still reaches Free.
  try {
    ReadComponent(*form, TFuzzForm::Published(), std::string(reinterpret_cast<const char*>(data), size), "FUZZ");
  } catch (const EReadError&) {
  } catch (const Exception&) {
  }
  Free(form);
  return 0;
}
