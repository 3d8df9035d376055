#pragma once
// VykQm::QmActor: a scene node carrying a character animated from a KFM file: the file's model
// (a child of the actor), a keyframe manager on the model's animated root, every sequence the
// file lists (named by the decimal text of its id), and the blend and morph transitions by
// which the actor moves from the sequence playing toward the one its owner wants (target id).
//
// Abstract: a subclass is told when the model and when the sequences are loaded. The KFM file,
// the model and the sequences are read through the game's file layer (roots and data.zip);
// names from the KFM file stay under the data roots. load() reports every failure by false.
// The same load runs on any source of files (an opener by name), so the steps after reading
// can be driven from bytes in memory.
//
// Transitions, update by update (each UpdateSubtree):
//   idle, wanted id == current or no transition defined   -> stays idle
//   idle, transition with intermediates, queue empty       -> queue := intermediates + wanted
//   idle, transition                                      -> blending or morphing until its end
//   running, time <= end                                   -> keeps running
//   running, time > end                                    -> idle on the next sequence; the
//                                                            same update may start the next step

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_kfm_document.h"
#include "engine/scene/qm_binary_stream.h"
#include "engine/scene/qm_node.h"

namespace VykQm {

class QmActor : public QmNode {
    QM_DECLARE_TYPE_RECORD

public:
    QmActor();
    ~QmActor() override;

    // A file of the actor (the KFM file, the model, a sequence file) by its game name, opened
    // for reading; null when it cannot be read.
    using FileOpener = std::function<std::unique_ptr<QmBinaryStream>(const std::string& name)>;

    bool load(const std::string& kfmPath, const std::string& name);
    bool load(const std::string& kfmPath, const std::string& name, const FileOpener& open);
    void setDefaultSequence(int id);
    void activateSequenceNow(int id);
    // Every time controller of the object, its properties and (for nodes) its subtree becomes
    // APP_INIT and stopped.
    static void resetControllers(QmObjectNET* object);

    // The actor's step (transitions toward the target id), then the node update.
    void UpdateDown(float fTime, bool bUpdateControllers) override;
    void UpdateAnimated(float fTime) override;

    int targetId = 0;  // the sequence the owner wants

    int getCurrentId() const { return _currentId; }
    int getNextId() const { return _nextId; }
    int getPreviousId() const { return _previousId; }
    int getDefaultId() const { return _defaultId; }
    QmSequence* getCurrentSequence() const { return _currentSequence; }
    QmSequence* getDefaultSequence() const { return _defaultSequence; }
    const std::deque<int>& getPendingIds() const { return _pendingIds; }
    float getTransitionEnd() const { return _transitionEnd; }  // s
    bool isBlending() const { return _blending; }
    bool isMorphing() const { return _morphing; }
    QmKeyframeManager* getKeyframeManager() const { return _manager; }
    QmAVObject* getModel() const { return _model; }
    QmAVObject* getAnimatedRoot() const { return _animatedRoot; }
    const QmKFMDocument* getKfm() const { return _kfm.get(); }
    const std::string& getFolder() const { return _folder; }

protected:
    virtual void onModelLoaded() = 0;
    virtual void onSequencesLoaded() = 0;
    // True when no transition runs (any more); ends a transition whose time is past.
    virtual bool updateTransition(float time);
    virtual void startTransition(int id, float time);

private:
    bool loadSequences(const FileOpener& open);
    void clearTransitionState();
    static std::string sequenceName(int id) { return std::to_string(id); }

    std::unique_ptr<QmKFMDocument> _kfm;
    std::string _folder;  // with its trailing separator
    QmRef<QmAVObject> _model;
    QmRef<QmAVObject> _animatedRoot;
    QmRef<QmNode> _rootHolder;
    QmRef<QmKeyframeManager> _manager;
    int _currentId = 0;
    QmSequence* _currentSequence = nullptr;
    int _nextId = 0;
    QmSequence* _nextSequence = nullptr;
    int _defaultId = 0;
    QmSequence* _defaultSequence = nullptr;
    int _previousId = 0;
    std::deque<int> _pendingIds;
    float _transitionEnd = 0.0f;  // s
    bool _blending = false;
    bool _morphing = false;
};

// Readies a model for an actor: every texture replaces the lighting, and every geometry but
// auto-normal particles drops its normals (the actors are drawn unlit).
void prepareActorModel(QmAVObject* object);

} // namespace VykQm
