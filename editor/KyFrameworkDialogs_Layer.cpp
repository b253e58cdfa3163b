#include "KyFrameworkDialogs_Layer.h"

KyFrameworkDialogs::Layer::Layer (std::unique_ptr<juce::Component> c, float fill, juce::Component* firstFocus, KeyHandler keys)
    : content (std::move (c)), fillShare (fill), onKey (std::move (keys)),
      remembered (firstFocus != nullptr ? firstFocus : content.get())
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    stage.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (stage);
    stage.addAndMakeVisible (*content);
}

void KyFrameworkDialogs::Layer::mouseDown (const juce::MouseEvent&)
{
    juce::Component::SafePointer<Layer> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr && self->isShowing())
            self->takeFocus();
    });
}

void KyFrameworkDialogs::Layer::takeFocus()
{
    if (restoring || ! isShowing())
        return;

    const juce::ScopedValueSetter<bool> guard (restoring, true);
    auto* target = remembered.get();

    if (target == nullptr || ! target->isShowing() || ! isParentOf (target))
        target = content.get();

    target->grabKeyboardFocus();

    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void KyFrameworkDialogs::Layer::focusOfChildComponentChanged (FocusChangeType cause)
{
    auto* focused = getCurrentlyFocusedComponent();

    if (restoring || focused == nullptr || ! isParentOf (focused))
        return;

    // The musician's click or Tab chooses; a direct change to another control is the
    // window's focus coming back to where it was before, and is undone.
    if (cause == focusChangedDirectly && remembered != nullptr && remembered != focused
        && remembered->isShowing() && isParentOf (remembered.get()))
        takeFocus();
    else
        remembered = focused;
}

bool KyFrameworkDialogs::Layer::keyPressed (const juce::KeyPress& key)
{
    // Tab moves between the layer's controls (the layer keeps it inside).
    if (key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    if (onKey)
        onKey (key);

    return true;
}

void KyFrameworkDialogs::Layer::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void KyFrameworkDialogs::Layer::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const float scale = (float) getWidth() / baseOwnerWidth;
    stage.setTransform ({});
    stage.setBounds (0, 0, juce::roundToInt ((float) getWidth() / scale), juce::roundToInt ((float) getHeight() / scale));
    stage.setTransform (juce::AffineTransform::scale (scale));

    content->setTransform ({});

    if (fillShare > 0.0f)
    {
        content->setSize (juce::roundToInt ((float) stage.getWidth() * fillShare),
                          juce::roundToInt ((float) stage.getHeight() * fillShare));
    }

    content->setCentrePosition (stage.getLocalBounds().getCentre());

    // A box taller or wider than the stage (less a margin) is shrunk to fit, whole.
    const auto margin = 8.0f;
    const float fit = juce::jmin (1.0f, ((float) stage.getWidth() - 2.0f * margin) / (float) juce::jmax (1, content->getWidth()),
                                  ((float) stage.getHeight() - 2.0f * margin) / (float) juce::jmax (1, content->getHeight()));
    if (fit < 1.0f)
        content->setTransform (juce::AffineTransform::scale (fit, fit, (float) content->getBounds().getCentreX(),
                                                             (float) content->getBounds().getCentreY()));
}

void KyFrameworkDialogs::holdFocusBeneathTopLayer()
{
    for (auto& control : focusHeld_)
        if (control != nullptr)
            control->setWantsKeyboardFocus (true);

    focusHeld_.clear();
    auto* top = topLayer();

    if (top == nullptr)
        return;

    // When the owner's window gets the keyboard back, the framework gives it to the control
    // that had it when the window lost it, unless that control no longer wants it; then it
    // goes to the first control that does, in the open layer.
    std::function<void (juce::Component&)> hold = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child == top)
                continue;

            if (child->getWantsKeyboardFocus())
            {
                child->setWantsKeyboardFocus (false);
                focusHeld_.push_back (child);
            }

            hold (*child);
        }
    };
    hold (owner_);
}

KyFrameworkDialogs::Layer* KyFrameworkDialogs::topLayer() const
{
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->isVisible())
            return it->get();
    return nullptr;
}

void KyFrameworkDialogs::keepKeyboardInOpenLayer()
{
    auto* top = topLayer();

    if (top == nullptr || ! top->isShowing())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == top || top->isParentOf (focused))
        return;

    // The owner's window holds the keyboard (a control beneath, the owner itself, a layer
    // below, or nothing of it yet): the open layer takes it. Focus in another window (a
    // menu, another editor) is left alone.
    const bool inOwner = focused != nullptr && (focused == &owner_ || owner_.isParentOf (focused));
    auto* peer = owner_.getPeer();

    if (inOwner || (focused == nullptr && peer != nullptr && peer->isFocused()))
        top->takeFocus();
}

void KyFrameworkDialogs::globalFocusChanged (juce::Component*)
{
    keepKeyboardInOpenLayer();
}

KyFrameworkDialogs::Layer& KyFrameworkDialogs::openLayer (std::unique_ptr<juce::Component> content, float fill,
                                                         juce::Component* firstFocus, Layer::KeyHandler keys)
{
    auto layer = std::make_unique<Layer> (std::move (content), fill, firstFocus, std::move (keys));
    auto& shown = *layer;
    owner_.addAndMakeVisible (shown);
    shown.setBounds (owner_.getLocalBounds());
    shown.toFront (false);
    layers_.push_back (std::move (layer));
    holdFocusBeneathTopLayer();

    // The keyboard goes to the layer at once where the owner's window has it, and again once
    // a menu that led here has handed the focus back.
    keepKeyboardInOpenLayer();
    juce::Component::SafePointer<Layer> target (&shown);
    juce::MessageManager::callAsync ([target]
    {
        if (target != nullptr && target->isShowing())
            target->takeFocus();
    });
    return shown;
}
