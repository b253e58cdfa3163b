#include "PluginProcessor.h"
#include "KyStateFormat.h"
#include <vector>

namespace
{
const juce::Identifier stateTag { "KYZANVELL" };
const juce::Identifier pluginVersionAttr { "pluginVersion" };
const juce::Identifier presetNameAttr { "presetName" };
const juce::Identifier lastPresetFolderAttr { "lastPresetFolder" };

const juce::Identifier& instrumentNameAttr (int track)
{
    static const juce::Identifier names[8] = { "instname_trk1", "instname_trk2", "instname_trk3", "instname_trk4",
                                               "instname_trk5", "instname_trk6", "instname_trk7", "instname_trk8" };
    return names[track];
}

// True when a step of the path is "..": two dots inside a name do not count.
bool hasParentStep (const juce::String& path)
{
    return juce::StringArray::fromTokens (path, juce::String::charToString (juce::File::getSeparatorChar()), {})
        .contains ("..");
}
} // namespace

void KyzanvellAudioProcessor::saveStateToXML (juce::XmlElement& xml)
{
    // A state saved right after writes holds them.
    const ScopedModelLock lock (*this);
    takeInRecordedWrites (0.0, nextSeq_.load());
    xml.setAttribute (pluginVersionAttr, KyStateFormat::formatNumber (juce::String ("1.0.0.2").getDoubleValue()));
    // Names from the file system or the host may hold bytes that are no Unicode text:
    // the state holds them made valid, so its own reader always takes it back.
    xml.setAttribute (presetNameAttr, KyStateFormat::validName (presetName_.toString(), KyStateFormat::maxPresetNameChars));
    xml.setAttribute (lastPresetFolderAttr, KyStateFormat::validName (currentPresetPath_, KyStateFormat::maxPresetPathChars));

    for (size_t i = 0; i < paramIdentifiers_.size(); ++i)
        xml.setAttribute (paramIdentifiers_[i], KyStateFormat::formatNumber ((double) modelValue ((int) i)));

    for (int t = 0; t < 8; ++t)
        xml.setAttribute (instrumentNameAttr (t),
                          KyStateFormat::validName (instrumentNames_[t], KyStateFormat::maxInstrumentNameChars));

    snapshotValTreeToXml (xml);
}

juce::XmlElement KyzanvellAudioProcessor::getXmlStateForSaveingPreset()
{
    juce::XmlElement xml (stateTag);
    saveStateToXML (xml);
    return xml;
}

// Both state calls run on the host's calling thread under the model lock, so each is
// complete when it returns, whatever thread the host uses.
void KyzanvellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);
    saveStateToXML (xml);
    KyStateFormat::writeChunk (xml, destData);
}

void KyzanvellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = KyStateFormat::readChunk (data, sizeInBytes))
    {
        // The host knows the state it restores: its values are not reported back to it.
        const ScopedModelLock lock (*this);
        const juce::ScopedValueSetter<bool> given (hostGaveValue_, true);
        loadStateFromXML (xml.get());
        // The musician's own project: its last preset may be saved in place again.
        presetPathFromPaste_ = false;
    }
}

juce::String KyzanvellAudioProcessor::acceptedPresetPath (const juce::String& path) const
{
    // The editor's "Save" overwrites and deletes files next to this path: accept only a
    // preset file inside the preset folder, on a path without a ".." step.
    const auto folderText = presetLocation_.toString();

    if (path.isEmpty() || folderText.isEmpty() || path.length() > KyStateFormat::maxPresetPathChars
        || ! juce::File::isAbsolutePath (path) || ! juce::File::isAbsolutePath (folderText)
        || hasParentStep (path))
        return {};

    const juce::File file (path);
    const auto extension = file.getFileExtension();

    if (! (extension.equalsIgnoreCase (".zip") || extension.equalsIgnoreCase (".kypreset")))
        return {};

    if (! file.isAChildOf (juce::File (folderText)))
        return {};

    return path;
}

void KyzanvellAudioProcessor::loadStateFromXML (juce::XmlElement* xml)
{
    const ScopedModelLock lock (*this);
    if (! applyStateFromXML (xml))
        return;

    // A host's load is no step of the undo history: undoing across it would mix the loaded
    // snapshots with the old live values.
    undoManager_->clearUndoHistory();
}

// A state the editor loads (a preset, a paste) as one step of the undo history: undo
// loads the whole state as it was before, snapshots included; redo loads the state as the
// undo found it. The states are kept as chunks and read back through the state reader.
class KyzanvellAudioProcessor::StateLoadAction : public juce::UndoableAction
{
public:
    StateLoadAction (KyzanvellAudioProcessor& processor, juce::MemoryBlock before, juce::MemoryBlock after)
        : processor_ (processor), before_ (std::move (before)), after_ (std::move (after))
    {
    }

    bool perform() override { return load (after_); }

    bool undo() override
    {
        juce::MemoryBlock now;
        processor_.getStateInformation (now);
        if (! load (before_))
            return false;
        after_ = std::move (now);
        return true;
    }

    int getSizeInUnits() override { return (int) (before_.getSize() + after_.getSize()); }

private:
    bool load (const juce::MemoryBlock& chunk)
    {
        const auto xml = KyStateFormat::readChunk (chunk.getData(), (int) chunk.getSize());
        return processor_.applyStateFromXML (xml.get());
    }

    KyzanvellAudioProcessor& processor_;
    juce::MemoryBlock before_, after_;
};

bool KyzanvellAudioProcessor::loadStateAsUndoStep (const juce::XmlElement& xml)
{
    jassert (isMessageThread());
    if (! xml.getTagName().equalsIgnoreCase (stateTag.toString()))
        return false;

    const ScopedModelLock lock (*this);
    juce::MemoryBlock before, after;
    getStateInformation (before);
    KyStateFormat::writeChunk (xml, after);

    // A step of its own: neither the edit before it nor one after it joins it.
    undoManager_->beginNewTransaction();
    const bool loaded = undoManager_->perform (new StateLoadAction (*this, std::move (before), std::move (after)));
    undoManager_->beginNewTransaction();
    return loaded;
}

bool KyzanvellAudioProcessor::applyStateFromXML (juce::XmlElement* xml)
{
    const ScopedModelLock lock (*this);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag.toString()))
    {
        isLoadingState_ = false;
        return false;
    }

    isLoadingState_ = true;
    // An edit made just before the load must not mark the loaded preset as modified.
    juce::MultiTimer::stopTimer (presetModifiedTimerId);

    presetName_ = KyStateFormat::validName (xml->getStringAttribute (presetNameAttr), KyStateFormat::maxPresetNameChars);
    currentPresetPath_ = acceptedPresetPath (xml->getStringAttribute (lastPresetFolderAttr));

    // The whole element as a tree: its properties are the attributes, its children the
    // snapshot trees. A missing parameter reads 0 (not its default).
    auto whole = KyStateFormat::xmlToTree (*xml);

    std::vector<float> values (paramIdentifiers_.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        if (const auto* v = whole.getPropertyPointer (paramIdentifiers_[i]))
            values[i] = KyStateFormat::toUnitValue (*v);

    // Track 1's snapshot selection first, then every parameter in table order.
    const int firstSelector = trkSnapshotParamIndex_[0];
    setValueToValueTree (firstSelector, values[(size_t) firstSelector]);

    for (size_t i = 0; i < values.size(); ++i)
        setValueToValueTree ((int) i, values[i]);

    for (int t = 0; t < 8; ++t)
        instrumentNames_[t] = KyStateFormat::validName (xml->getStringAttribute (instrumentNameAttr (t), "---"),
                                                        KyStateFormat::maxInstrumentNameChars);

    // The trees and their nodes by name, written into the model's own trees.
    if (whole.getNumChildren() > 0)
    {
        loadSnapshotTrees (whole);

        // Both trees, also one the state did not carry: the engine then reloads from
        // what the model holds, never from stale or empty trees.
        realignEngine();
    }

    isLoadingState_ = false;
    ++stateLoadCount_;
    return true;
}
