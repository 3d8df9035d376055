/*
 * Loads a KFM description, its model and its sequences into the actor, then moves between
 * sequences as updates come in. The load runs in a fixed order: KFM, model, holder node and
 * keyframe manager, then the sequences, since the later steps use the paths, ids and manager set
 * up before them. After that UpdateDown drives everything: updateTransition finishes what is
 * running, startTransition begins the next step, and both work on the current and next ids, the
 * raw sequence pointers and the blending and morphing flags. Sequences are found in the manager by
 * the decimal text of their id.
 */
#include "graphics/qm_actor.h"

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "graphics/content_name.h"
#include "graphics/qm_game_file.h"
#include "platform/fs/file_system.h"

namespace VykQm {

QM_IMPLEMENT_TYPE_RECORD(QmActor, QmNode)

namespace {
constexpr float kZeroDurationTransition = 0.001f;  // s: a transition of duration 0 still ends

// The game file of a content name through the file layer, or null when it is unsafe, not found
// or cannot be opened.
std::unique_ptr<QmBinaryStream> openActorFile(const std::string& name) {
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    VykFile::File* file = files != nullptr && isContentNameSafe(name) ? files->openFile(name, false) : nullptr;
    if (file == nullptr)
        return nullptr;
    auto input = std::make_unique<QmFile>(file);  // releases the file
    return input->IsGood() ? std::move(input) : nullptr;
}

// Reads a scene file into the stream; false when it cannot.
bool loadActorStream(const QmActor::FileOpener& open, const std::string& name, QmStream& stream) {
    std::unique_ptr<QmBinaryStream> input = open(name);
    return input != nullptr && stream.LoadFromStream(input.get());
}

// ReplaceData gets the same arrays with null for the normals. The texture set count and the bound
// are read before it and written back after it, so they stay the same whatever the replacement
// does to them.
void dropNormals(QmGeometryData* data) {
    if (data == nullptr || data->GetNormals() == nullptr)
        return;
    const std::uint16_t sets = data->GetTextureSets();
    const QmBoundSphere bound = data->GetBound();
    data->ReplaceData(data->GetVertexCount(), data->GetVertices(), nullptr, data->GetColors(), data->GetTextures());
    data->SetTextureSetCount(sets);
    data->SetBound(bound);
    data->MarkChanged(QmGeometryData::NORMAL_MASK);
}

void resetChain(QmTimeController* controller) {
    for (; controller != nullptr; controller = controller->GetNext()) {
        controller->SetAnimType(QmTimeController::APP_INIT);
        controller->SetFlags(static_cast<std::uint16_t>(controller->GetFlags() & ~QmTimeController::ACTIVE_MASK));
    }
}
} // namespace

// Walks the subtree depth first. A null object ends the call at once, so empty child slots need no
// check in the loop.
void prepareActorModel(QmAVObject* object) {
    if (object == nullptr)
        return;
    for (const QmRef<QmProperty>& property : object->GetPropertyList()) {
        if (auto* texturing = QmDynamicCast<QmTexturingProperty>(property.Get()))
            texturing->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
    }
    if (auto* geometry = QmDynamicCast<QmGeometry>(object)) {
        if (QmDynamicCast<QmAutoNormalParticles>(geometry) == nullptr)
            dropNormals(geometry->ModelData());
    }
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            prepareActorModel(node->GetAt(i));
    }
}

QmActor::QmActor() = default;

// Runs while the manager and the model are still held, as members are destroyed after this body.
QmActor::~QmActor() {
    if (_manager)
        _manager->DeactivateAllSequences();
}

bool QmActor::load(const std::string& kfmPath, const std::string& name) {
    return load(kfmPath, name, openActorFile);
}

// Calls the two pure virtual hooks, so it cannot run from the QmActor constructor. If the KFM file
// cannot be read, the actor keeps what it had; a later failure returns after the new document has
// been stored.
bool QmActor::load(const std::string& kfmPath, const std::string& name, const FileOpener& open) {
    // The KFM description and the folder its names are relative to.
    auto kfm = std::make_unique<QmKFMDocument>(false);
    {
        std::unique_ptr<QmBinaryStream> input = open(kfmPath);
        if (input == nullptr || kfm->ReadFrom(*input) != QmKFMDocument::RESULT_OK)
            return false;
    }
    _kfm = std::move(kfm);
    // Names in the KFM file are joined to this folder: for "data/hero/hero.kfm" the folder is
    // "data/hero/", and a model path "hero.nif" is opened as "data/hero/hero.nif".
    std::string drive, folder, fileName, extension;
    VykPlatform::splitPath(kfmPath, drive, folder, fileName, extension);
    _folder = drive + folder;
    if (_kfm->GetModelPath() == nullptr)
        return false;

    // The model, the actor's one child.
    QmStream stream;
    if (!loadActorStream(open, _folder + _kfm->GetModelPath(), stream) || stream.TopObjectCount() == 0)
        return false;
    // The reference keeps the model alive after the local stream is gone.
    QmRef<QmAVObject> model = QmDynamicCast<QmAVObject>(stream.TopObjectAt(0));
    if (!model)
        return false;
    if (_model) {
        RemoveChild(_model);
        _model = nullptr;
    }
    _model = model;
    _model->AssignName(name.c_str());
    prepareActorModel(_model);
    AddChild(_model);

    // The animated root under a holder node, driven by the keyframe manager.
    const char* rootName = _kfm->GetModelRoot();
    QmAVObject* root = rootName != nullptr ? _model->FindObjectByName(rootName) : nullptr;
    if (root == nullptr)
        return false;
    // This reference must be taken before the root leaves its parent below: between RemoveChild
    // and the holder's AddChild no node need be holding it.
    _animatedRoot = root;
    // The holder takes the root's place under the same parent, and the root becomes the holder's
    // child.
    _rootHolder = new QmNode();
    if (QmNode* parent = root->GetParent()) {
        parent->AddChild(_rootHolder);
        parent->RemoveChild(root);
    }
    _rootHolder->AddChild(root);
    if (_manager)
        _manager->DeactivateAllSequences();
    _manager = new QmKeyframeManager(root);
    _manager->m_bCumulative = true;
    _model->UpdateBranch(0.0f, true);
    // At this point the manager exists but has none of the new sequences; onSequencesLoaded
    // follows once they are added.
    onModelLoaded();
    return loadSequences(open);
}

// Needs _kfm and _manager set. An entry whose file or object cannot be used is skipped, so true
// means that the KFM file listed ids, not that every sequence was loaded.
bool QmActor::loadSequences(const FileOpener& open) {
    std::vector<int> ids;
    _kfm->GetEventCodes(ids);
    if (ids.empty())
        return false;
    // The current and next sequences are raw pointers, so they are dropped before the manager lets
    // go of the objects they point to.
    clearTransitionState();
    _manager->RemoveAllSequences();
    for (int id : ids) {
        const char* file = nullptr;
        int index = 0;
        if (_kfm->GetSequenceFile(id, file, index) != QmKFMDocument::RESULT_OK || file == nullptr || index < 0)
            continue;
        const std::string path = _folder + file;
        QmStream stream;
        if (!loadActorStream(open, path, stream) || static_cast<std::uint32_t>(index) >= stream.TopObjectCount())
            continue;
        QmRef<QmSequence> sequence = QmDynamicCast<QmSequence>(stream.TopObjectAt(static_cast<std::uint32_t>(index)));
        if (!sequence)
            continue;
        // Named before it is added, because later lookups use this text: id 12 with index 1 takes
        // the file's second top object and is found as "12".
        sequence->SetName(sequenceName(id).c_str());
        sequence->SetFileName(path.c_str());
        sequence->SetFileIndex(static_cast<std::uint32_t>(index));
        _manager->AddSequence(sequence, true);
    }
    clearTransitionState();
    onSequencesLoaded();
    return true;
}

// Clears the flags and the two pointers; the ids and the pending queue keep their values. With
// both flags false, updateTransition reports the actor as idle.
void QmActor::clearTransitionState() {
    _blending = false;
    _morphing = false;
    _currentSequence = nullptr;
    _nextSequence = nullptr;
}

// The pointer is looked up now and is null before a manager exists, so call this after loading.
// Nothing starts playing here.
void QmActor::setDefaultSequence(int id) {
    _defaultId = id;
    _defaultSequence = _manager ? _manager->GetSequence(sequenceName(id).c_str()) : nullptr;
}

// Switches without a transition and leaves targetId alone. With targetId 3, activating 5 lasts
// until an idle update finds a defined transition from 5 to 3 and starts it.
void QmActor::activateSequenceNow(int id) {
    _previousId = _currentId;
    _currentId = id;
    _currentSequence = _manager ? _manager->GetSequence(sequenceName(id).c_str()) : nullptr;
    if (_manager && _currentSequence)
        _manager->ActivateSequence(_currentSequence, 0);
}

void QmActor::resetControllers(QmObjectNET* object) {
    if (object == nullptr)
        return;
    resetChain(object->FirstController());
    if (auto* av = QmDynamicCast<QmAVObject>(object)) {
        for (const QmRef<QmProperty>& property : av->GetPropertyList())
            resetChain(property->FirstController());
    }
    if (auto* node = QmDynamicCast<QmNode>(object)) {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            resetControllers(node->GetAt(i));
    }
}

// An id taken from the queue is used up even if it equals the current one or has no defined
// transition; the next idle update goes on with the following id. targetId counts again once the
// queue is empty. The transition step comes before the node update, so that update already runs
// with the new sequence state.
void QmActor::UpdateDown(float fTime, bool bUpdateControllers) {
    if (updateTransition(fTime)) {
        int wanted = targetId;
        if (!_pendingIds.empty()) {
            wanted = _pendingIds.front();
            _pendingIds.pop_front();
        }
        bool defined = false;
        if (wanted != _currentId && _kfm && _kfm->HasTransition(_currentId, wanted, defined) == 0 && defined)
            startTransition(wanted, fTime);
    }
    QmNode::UpdateDown(fTime, bUpdateControllers);
}

void QmActor::UpdateAnimated(float fTime) {
    UpdateDown(fTime, true);
}

bool QmActor::updateTransition(float time) {
    if (!_blending && !_morphing)
        return true;
    // The end itself still belongs to the transition: with an end of 2.5, time 2.5 keeps it
    // running and 2.51 finishes it.
    if (time <= _transitionEnd)
        return false;
    // The stop calls need both the old and the next sequence, so they come before the next one
    // becomes current.
    if (_blending)
        _manager->StopBlend(_currentSequence, _nextSequence);
    else
        _manager->StopMorph(_currentSequence, _nextSequence);
    _blending = false;
    _morphing = false;
    _currentId = _nextId;
    _currentSequence = _nextSequence;
    if (_currentSequence)
        _manager->ActivateSequence(_currentSequence, 0);
    return true;
}

void QmActor::startTransition(int id, float time) {
    QmSequence* sequence = _manager ? _manager->GetSequence(sequenceName(id).c_str()) : nullptr;
    QmKFMDocument::TransitionEntry* transition = nullptr;
    if (!_kfm || _kfm->GetTransition(_currentId, id, transition) != QmKFMDocument::RESULT_OK || transition == nullptr)
        return;
    // Only fills the queue; the first step starts on a later update. From 1 to 4 by way of 2, the
    // queue becomes 2, 4, and the next idle update takes 2. While ids still wait, the
    // intermediates of a single step are ignored, so the queue is not overwritten halfway.
    if (_pendingIds.empty() && !transition->m_kIntermediates.empty()) {
        _pendingIds.assign(transition->m_kIntermediates.begin(), transition->m_kIntermediates.end());
        _pendingIds.push_back(id);
        return;
    }
    if (_currentSequence)
        _manager->DeactivateSequence(_currentSequence);

    // Where the transition starts: at once, or when the current sequence next reaches the
    // source key of one of the pairs (the soonest).
    float start = time;
    const char* destinationKey = nullptr;
    bool chosen = false;
    // At time 10.0, start keys next reached at 10.8 and 10.3 give a start of 10.3 with the second
    // pair's end key. A pair without a start key wins at once and starts at 10.0. On a tie the
    // earlier pair stays; with no pairs the start is now and the destination key null.
    for (const QmKFMDocument::KeyPair& pair : transition->m_kKeyPairs) {
        if (!pair.m_pcStartKey) {
            start = time;
            destinationKey = QmKFMDocument::Raw(pair.m_pcEndKey);
            break;
        }
        const float reached =
            _currentSequence ? _currentSequence->NextTextKeyTime(pair.m_pcStartKey->c_str(), time) : time;
        if (!chosen || reached < start) {
            start = reached;
            destinationKey = QmKFMDocument::Raw(pair.m_pcEndKey);
            chosen = true;
        }
    }
    const float duration = transition->m_fDuration;
    // The end includes the wait for the start key: a start of 10.3 and a duration of 0.5 give
    // 10.8, and until then the actor counts as in transition.
    _transitionEnd = start + (duration == 0.0f ? kZeroDurationTransition : duration);
    if (transition->m_ucType == QmKFMDocument::TRANSITION_BLEND) {
        _manager->BlendFromSequence(_currentSequence, sequence, destinationKey, start, _transitionEnd);
        _blending = true;
    } else {
        _manager->MorphActivate(_currentSequence, sequence, start, _transitionEnd);
        _morphing = true;
    }
    // _currentId keeps the old id until updateTransition ends the transition.
    _nextId = id;
    _nextSequence = sequence;
}

} // namespace VykQm
