-- An exit code of 0 set before an error does not turn the failure into a success.
-- expect: Execution aborted
exitcode(0)
error('after exitcode(0)')
