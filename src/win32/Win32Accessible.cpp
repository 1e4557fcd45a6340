// The window's accessible objects: Windows' standard object of a control, with what the control's
// model says put over it. Every other question (place, state, focus, navigation) goes to Windows.
#include "win32/Win32Accessible.h"

#include <atomic>
#include <utility>

namespace zentrovia {

namespace {

// Wraps the standard IAccessible that CreateStdAccessibleObject made for one control. Reads of
// name, value, description, role and child count ask the model through the facts source first.
// Every other call, and every question the model leaves unanswered, goes unchanged to the standard
// object.
class ModelAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `standard`; the weak pointer lets the window reset its
    // source while a client still holds this object, after which every answer is Windows'.
    ModelAccessible(HWND control, IAccessible* standard, std::weak_ptr<AccessibleFactsSource> source)
        : control_(control), standard_(standard), source_(std::move(source)) {}
    // Gives back the reference taken over in the constructor; runs only when Release brings the
    // count to zero.
    ~ModelAccessible() { standard_->Release(); }
    ModelAccessible(const ModelAccessible&) = delete;
    ModelAccessible& operator=(const ModelAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // Not IEnumVARIANT: the standard object's enumeration would not know the model's parts,
        // and without it a client counts and asks child by child.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
            // The reference handed out through `out` is the caller's to release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for the creator's reference; being atomic, AddRef and Release from
    // more than one thread keep an exact count.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        // Returns the local copy: after delete the member may no longer be read.
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: the standard object's, which describes the same interface.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        return standard_->Invoke(id, riid, lcid, flags, params, result, exception, argError);
    }

    // IAccessible: what the model says, else Windows' answer.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        AccessibleFacts facts;
        // With no facts, or a model count of -1, Windows counts; otherwise a status bar of 3
        // panels reports 3 even where Windows sees none.
        if (count != nullptr && Facts(CHILDID_SELF, facts) && facts.childCount >= 0) {
            *count = facts.childCount;
            return S_OK;
        }
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        // Parts only the model knows have no IDispatch; S_FALSE with a null pointer tells the
        // client to ask this object with the child id.
        if (dispatch != nullptr && OwnPart(child)) {
            *dispatch = nullptr;
            return S_FALSE;  // a part without an object of its own: asked through this one
        }
        return standard_->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        AccessibleFacts facts;
        // An optional left empty leaves the text to Windows; a present but empty string is
        // answered as an empty BSTR.
        if (Facts(child, facts) && facts.name) return Answer(*facts.name, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        AccessibleFacts facts;
        if (Facts(child, facts) && facts.value) return Answer(*facts.value, value);
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        AccessibleFacts facts;
        if (Facts(child, facts) && facts.description) return Answer(*facts.description, description);
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        AccessibleFacts facts;
        if (role != nullptr && Facts(child, facts) && facts.role != 0) {
            VariantInit(role);
            role->vt = VT_I4;
            role->lVal = facts.role;
            return S_OK;
        }
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // Only model-only parts are reported as read-only; the control itself and the children
        // Windows knows keep Windows' state.
        if (state != nullptr && OwnPart(child)) {
            VariantInit(state);
            state->vt = VT_I4;
            state->lVal = STATE_SYSTEM_READONLY;
            return S_OK;
        }
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    // A screen reader does not rename controls or type through this: the edit takes keys.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Only VT_I4 ids are read; any other variant type maps to -1, which Facts rejects, so such a
    // request reaches Windows.
    static LONG ChildId(const VARIANT& child) { return child.vt == VT_I4 ? child.lVal : -1; }
    bool Facts(LONG child, AccessibleFacts& facts) const {
        // Locks the source for this call only, so the object never keeps the window's source
        // alive; IsWindow turns away a control already destroyed.
        const std::shared_ptr<AccessibleFactsSource> source = source_.lock();
        return child >= 0 && source != nullptr && IsWindow(control_) && (*source)(control_, child, facts);
    }
    bool Facts(const VARIANT& child, AccessibleFacts& facts) const { return Facts(ChildId(child), facts); }
    // A part the model describes that Windows' object does not have.
    bool OwnPart(const VARIANT& child) const {
        AccessibleFacts self;
        LONG standardCount = 0;
        // Example: the model says 3 parts and Windows counts 1 child, so ids 2 and 3 are own
        // parts, while 0, 1 and 4 are not. If Windows' count fails, every id from 1 to 3 is own.
        const LONG id = ChildId(child);
        return id > 0 && Facts(CHILDID_SELF, self) && id <= self.childCount &&
               (FAILED(standard_->get_accChildCount(&standardCount)) || id > standardCount);
    }
    // SysAllocStringLen copies by length, so the caller gets its own BSTR to free; a failed
    // allocation is reported as E_OUTOFMEMORY.
    static HRESULT Answer(const std::wstring& text, BSTR* out) {
        if (out == nullptr) return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    std::atomic<ULONG> references_{1};
    HWND control_;
    IAccessible* standard_;
    std::weak_ptr<AccessibleFactsSource> source_;
};

}  // namespace

LRESULT AnswerAccessibleObject(HWND control, WPARAM wp, LPARAM lp,
                               const std::shared_ptr<AccessibleFactsSource>& source) {
    // The object id is compared as a LONG because the OBJID_ constants are negative 32-bit values
    // carried in a wider LPARAM; another object or a null source returns 0.
    if (static_cast<LONG>(lp) != OBJID_CLIENT || source == nullptr) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
        return 0;
    // The wrapper starts with one reference and now owns the standard object's reference.
    auto* object = new ModelAccessible(control, standard, source);
    const LRESULT answer = LresultFromObject(__uuidof(IAccessible), wp, object);
    // Releasing here leaves the wrapper alive only through the reference the returned LRESULT
    // stands for.
    object->Release();  // the answer holds its own reference
    // LresultFromObject signals failure with a negative HRESULT; 0 lets the caller pass the
    // message on to the default handling.
    return answer > 0 ? answer : 0;
}

}  // namespace zentrovia
