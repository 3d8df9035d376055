// Scene-graph implementations of the composite widgets and the map board.
//
// A composite widget (state button, radio box, combo box, edit box, text box, spinner) shows
// its content through its children; its own implementation draws only its frame, each kind
// with its own choice of nodes and recolouring:
//   kind          builds             recolours on state changes
//   state button  frame              no: the frame keeps its first colours
//   radio box     frame              the frame in the layer-1 colour
//   combo box     frame and face     no
//   edit box      frame and face     no (a font change reaches the edit box's text line)
//   text box      frame and face     no
//   spinner       frame and face     frame in layer 1, face in layer 2
// Nodes are built at the first show and then kept; a face that could not be built then (layer 2
// with neither tint nor texture) is tried again at every show.
//
// The map board draws a frame and face, built anew at every show, and a square marker quad
// 0.006 window units wide per id of its owner's marker table; placing a known marker again
// moves its quad instead of rebuilding it.

#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_3d_impl_factory.h"
#include "ui/widgets/widget_3d_impls.h"
#include "ui/widgets/widget_3d_local.h"

#include <map>
#include <memory>

namespace VykUi {

namespace {

// Composite frames ---------------------------------------------------------------------------------

template <class Interface, bool WithFace, bool Recolours>
class Composite3dImpl : public Framed3dImpl<Interface> {
public:
    explicit Composite3dImpl(Widget* w) : WidgetImpl(w), Framed3dImpl<Interface>(w, WithFace, Recolours) {}
};

using StateButton3dImpl = Composite3dImpl<StateButtonImpl, false, false>;
using RadioBox3dImpl = Composite3dImpl<RadioBoxImpl, false, true>;
using ComboBox3dImpl = Composite3dImpl<ComboBoxImpl, true, false>;
using TextBox3dImpl = Composite3dImpl<TextBoxImpl, true, false>;
using Spinner3dImpl = Composite3dImpl<SpinnerImpl, true, true>;

class EditBox3dImpl : public Composite3dImpl<EditBoxImpl, true, false> {
public:
    explicit EditBox3dImpl(Widget* w) : WidgetImpl(w), Composite3dImpl(w) {}
    // The edit box's text line usually takes its font from the edit box, so it builds its text
    // again with the new font.
    void fontChanged() override {
        const auto* box = dynamic_cast<const EditBox*>(getWidget());
        TextLine* line = box ? box->getTextLine() : nullptr;
        if (line != nullptr && line->getImpl() != nullptr)
            line->getImpl()->fontChanged();
    }
};

// Map board ------------------------------------------------------------------------------------------

class MapBoard3dImpl : public MapBoardImpl, public Widget3dImpl {
public:
    static constexpr float kMarkerHalfSize = 0.003f;  // window units

    struct Marker {
        std::uint32_t id = 0;
        QmRef<QmTriShape> quad;
        float x = 0.0f;  // window units
        float y = 0.0f;
    };

    explicit MapBoard3dImpl(Widget* w) : WidgetImpl(w), MapBoardImpl(w), Widget3dImpl(w) {}

    // The old frame leaves the content node first, so a rebuild while shown never leaves two
    // frames drawn.
    void rebuildFrame() override {
        detach(content(), _frame);
        _frame = createLayer1Geometry();
        attach(content(), _frame);
        _frame->UpdateBranch(0.0f, false);
    }

    void rebuildBackground() override {
        if (_background) {
            detach(_background->GetParent(), _background);
            _background = nullptr;
        }
        _background = createLayer2Geometry();
        if (_background && _frame) {
            attach(_frame, _background);
            _frame->UpdateBranch(0.0f, false);
        }
    }

    void placeMarker(std::uint32_t id, const QmPoint2D& position, const ColorRgba& color) override {
        const auto found = _markers.find(id);
        if (found == _markers.end()) {
            auto marker = std::make_unique<Marker>(createMarker(id, position, color));
            attach(content(), marker->quad);
            _markers.emplace(id, std::move(marker));
            return;
        }
        Marker& marker = *found->second;
        const float dx = position.x - marker.x;
        const float dy = position.y - marker.y;
        marker.x = position.x;
        marker.y = position.y;
        moveShape(marker.quad, dx, dy);
    }

    Marker createMarker(std::uint32_t id, const QmPoint2D& p, const ColorRgba& color) {
        Marker marker;
        marker.id = id;
        marker.quad = createQuad(ActiveRegion::box(p.x - kMarkerHalfSize, p.y + kMarkerHalfSize, p.x + kMarkerHalfSize,
                                                   p.y - kMarkerHalfSize),
                                 color, nullptr, true);
        marker.x = p.x;
        marker.y = p.y;
        return marker;
    }

    // Frame and face anew; the owner's markers placed, the known ones shown where they were.
    void show() override {
        rebuildFrame();
        rebuildBackground();
        const auto* table = dynamic_cast<const MapMarkerTable*>(getWidget());
        if (table == nullptr)
            return;
        for (const auto& [id, entry] : table->getMapMarkers()) {
            const auto known = _markers.find(id);
            if (known == _markers.end())
                placeMarker(id, entry.position, entry.color);
            else
                attach(content(), known->second->quad);
        }
    }

    void hide() override {
        detach(content(), _frame);
        for (const auto& entry : _markers)
            detach(content(), entry.second->quad);
    }

    // The board moves; the markers stay where they were placed.
    void moveBy(float dx, float dy) override { moveChildShapes(_frame, dx, dy); }

    void rebuild() override {
        if (_frame)
            setChildShapesColor(_frame, getWidget()->getLayer1Color());
    }

private:
    QmNode* content() const { return getWidget()->getGeometryNode(); }

    std::map<std::uint32_t, std::unique_ptr<Marker>> _markers;
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _background;
};

} // namespace

StateButtonImpl* Widget3dImplFactory::createStateButtonImpl(Widget* w) { return new StateButton3dImpl(w); }
RadioBoxImpl* Widget3dImplFactory::createRadioBoxImpl(Widget* w) { return new RadioBox3dImpl(w); }
ComboBoxImpl* Widget3dImplFactory::createComboBoxImpl(Widget* w) { return new ComboBox3dImpl(w); }
EditBoxImpl* Widget3dImplFactory::createEditBoxImpl(Widget* w) { return new EditBox3dImpl(w); }
SpinnerImpl* Widget3dImplFactory::createSpinnerImpl(Widget* w) { return new Spinner3dImpl(w); }
TextBoxImpl* Widget3dImplFactory::createTextBoxImpl(Widget* w) { return new TextBox3dImpl(w); }
MapBoardImpl* Widget3dImplFactory::createMap3dImpl(Widget* w) { return new MapBoard3dImpl(w); }

} // namespace VykUi
