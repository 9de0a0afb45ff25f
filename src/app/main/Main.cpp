#include "app/CorvaneEditorApplication.h"

START_JUCE_APPLICATION (lumo::CorvaneEditorApplication)
