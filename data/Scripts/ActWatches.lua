-- The developer's watch list: script value paths added to and removed from the watch text
-- when the console runs "scriptwatch".
__AddWatch = { "Mission" }
__RemoveWatch = { }
__PerfAnalyzer = { }
