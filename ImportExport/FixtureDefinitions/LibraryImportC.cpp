/*
 * Runs one import from start to end: load the earlier types, convert the definitions under the
 * path, collect the outcomes, then save. The types have to be loaded before the run so that
 * channel names keep their numbers.
 */
#include "ImportExport/FixtureDefinitions/LibraryImportC.h"

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedLibraryStoreC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"

LibraryImportResultC LibraryImportC::ImportInto(const std::string& folder, const std::string& path)
{
    LibraryImportResultC result;
    ImportedLibraryStoreC store(folder);
    ImportedParameterTypesC types;
    std::string error;
    store.LoadTypes(types, error);
    FixtureImportRunC run(types);
    run.ImportPath(path);
    for (const DefinitionOutcomeC& outcome : run.Outcomes()) {
        if (!outcome.imported)
            result.refusals.push_back(FixtureImportRunC::OutcomeLine(outcome));
    }
    result.definitions = run.Outcomes().size();
    result.imported = run.ImportedCount();
    result.types = run.TypeCount();
    result.summary = run.Summary();
    // Returning before Save leaves the library files untouched when nothing was imported, and the
    // error tells an empty search from one where each definition was refused.
    if (result.imported == 0) {
        result.error = result.definitions == 0 ? "no fixture definition (.qxf) was found there"
                                               : "no definition could be imported";
        return result;
    }
    // Save puts its reason straight into the result.
    if (!store.Save(run, types, result.error))
        return result;
    result.written = true;
    result.held = store.DefinitionCount();
    return result;
}
