// Undo and redo of the editor's edits: restoring a recorded state and re-sending what changed.
#pragma once
