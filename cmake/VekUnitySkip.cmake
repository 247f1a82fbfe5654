# Sources that stay out of the unity batches (see cmake/VekBuildSpeed.cmake),
# as paths from the repository root: each declares a file-local name (in an
# anonymous namespace, or static) that another source of its folder declares
# too, which would clash once both sit in one batch. When a build fails with
# "redefinition of '{anonymous}::NAME'" or "reference to 'NAME' is ambiguous"
# in a Unity/unity_*.cxx file, add the second file named in the error here
# (or give the names distinct spellings).
set(VEK_UNITY_SKIP
  Console/Workspace/QtKeyboardModifiersC.cpp
  Platform/Desktop/IgnoredXErrorsC.cpp
  Platform/Desktop/X11KeyStateProbeC.cpp
  Platform/Desktop/X11WindowFocusC.cpp
  PersistentStorage/ShowStorageFiles.cpp
  ShowDataObjects/ChannelData/ChannelStateInContext.cpp
  ShowDataObjects/ChannelData/TargetStepping.cpp
  ShowDataObjects/Core/ParameterTypeTableC.cpp
  ShowDataObjects/Core/ShowObjectListC.cpp
  ShowDataObjects/Cues/TargetRefListC.cpp
  ShowDataObjects/Fixtures/FixtureDescC.cpp
  ShowDataObjects/Objects/EffectTexts.cpp
  ShowDataObjects/Objects/SnapshotDisplayC.cpp
  ShowDataObjects/Objects/StepListShapes.cpp
  ShowDataObjects/Patch/ColorConverters.cpp
  ShowDataObjects/Patch/ColorModelC.cpp
  ShowDataObjects/Patch/PatchCollectionC.cpp
  ShowDataObjects/Patch/PatchDefArchive.cpp
  Text/CommandInterpreterTexts.cpp
  Text/DisplayTexts.cpp
  Text/EffectPlaybackTexts.cpp
  Text/EncoderSoftkeyTexts.cpp
  Text/ImportDiagnosticsTexts.cpp
  Text/MessageTexts.cpp
  Text/ParserErrorTexts.cpp
  Text/PatchSetupTexts.cpp
  Text/PrintTexts.cpp
)
